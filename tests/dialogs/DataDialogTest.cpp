/*
 * Tests the data dialog, which lays out named, labelled elements in rows beneath one shared label
 * column. The tests cover the row and column geometry, duplicate names, button placement, the OK
 * and CANCEL results handed to the receiver, the close button, the saturation of huge sizes and
 * the scrolling of rows that do not fit. The expected pixels follow from the fixture's stub font
 * (8 per character, 20 high) and the dialog's unit of 25. Dialogs are built directly under the
 * root or through the factory; the factory's version sits inside a modal screen, which goes with
 * it when it is removed.
 */
#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIScrollBar.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include "DialogFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/dialogs/CGuiVostrelDataDialog.h"
#include "helpers/saturatingSize.h"

using namespace vostrel::gui;
using irr::core::rect;

class DataDialogTest : public DialogFixture
{
protected:
    // drop() releases the creator's reference, leaving the parent's reference to keep the dialog
    // alive.
    CGuiVostrelDataDialog* make()
    {
        auto* d = new CGuiVostrelDataDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr);
        d->drop();
        return d;
    }
    // The new box starts under the root with a 1 by 1 rectangle; addEntry re-parents it into the
    // dialog and sets its final rectangle.
    irr::gui::IGUIElement* edit() { return env->addEditBox(L"", rect<irr::s32>(0, 0, 1, 1)); }
};

TEST_F(DataDialogTest, RowsLineUpInOneColumnRightOfTheWidestLabel)
{
    CGuiVostrelDataDialog* d = make();
    const irr::s32 u = 25; // 20 * 5 / 4
    ASSERT_EQ(d->getUnit(), u);
    irr::gui::IGUIElement* first = edit();
    irr::gui::IGUIElement* second = edit();
    // addEntry returns the running bottom of the rows. After the first row it returns 37 + 31 =
    // 68, which is where the second row starts, and after the second it returns 99.
    EXPECT_EQ(d->addEntry("name", first, L"Name", irr::core::dimension2du(100, 20)), static_cast<irr::u32>(37 + 31));
    EXPECT_EQ(d->addEntry("address", second, L"Postal address", irr::core::dimension2du(60, 30)),
              static_cast<irr::u32>(37 + 62));
    EXPECT_EQ(first->getParent(), d);
    // "Postal address" has 14 characters, at 8 pixels each, giving 112.
    const irr::s32 labelWidth = 14 * 8;
    // The first row already starts right of the later, wider label: adding a row lays out the
    // earlier ones again. The element starts at 25 + 112 = 137.
    EXPECT_EQ(first->getRelativePosition(), rect<irr::s32>(u + labelWidth, 37, u + labelWidth + 100, 37 + 20));
    EXPECT_EQ(second->getRelativePosition(), rect<irr::s32>(u + labelWidth, 68, u + labelWidth + 100, 68 + 30));
    // The dialog's width is one unit either side of the label column plus the element width: 112 +
    // 50 + 100 = 262.
    EXPECT_EQ(d->getRelativePosition().getWidth(), labelWidth + 2 * u + 100);
    // The height is the last bottom, 99, plus a margin of 12, giving 111.
    EXPECT_EQ(d->getRelativePosition().getHeight(), 68 + 31 + 12);

    // A wider element later widens the earlier rows; their heights stay.
    irr::gui::IGUIElement* third = edit();
    // All rows share the widest element's width, so rows one and two become 250 wide too.
    d->addEntry("wide", third, L"W", irr::core::dimension2du(250, 10));
    EXPECT_EQ(first->getRelativePosition().getWidth(), 250);
    EXPECT_EQ(first->getRelativePosition().getHeight(), 20);
    EXPECT_EQ(second->getRelativePosition().getHeight(), 30);
    EXPECT_EQ(third->getRelativePosition().getHeight(), 10);
    EXPECT_EQ(d->getEntryValue("address"), second);
    // A name that was never added yields nullptr.
    EXPECT_EQ(d->getEntryValue("nobody"), nullptr);
}

// The labels form one column as wide as the widest of them: every label starts at u / 2 and ends
// within the column, which is as wide as the widest label, and every element (of the rows before
// and after the widest label) starts right of it.
TEST_F(DataDialogTest, TheLabelColumnIsAsWideAsItsWidestLabel)
{
    CGuiVostrelDataDialog* d = make();
    const irr::s32 u = d->getUnit();
    const wchar_t* const labels[] = {L"Name", L"Postal address", L"Age"};
    irr::gui::IGUIElement* elements[] = {edit(), edit(), edit()};
    d->addEntry("name", elements[0], labels[0], irr::core::dimension2du(100, 20));
    d->addEntry("address", elements[1], labels[1], irr::core::dimension2du(100, 20));
    d->addEntry("age", elements[2], labels[2], irr::core::dimension2du(100, 20));
    const irr::s32 widest = 14 * 8; // "Postal address" in the 8-pixel stub font
    for (irr::gui::IGUIElement* element : elements)
        EXPECT_EQ(element->getRelativePosition().UpperLeftCorner.X, u + widest);
    int found = 0;
    // Labels are found among the dialog's children as static texts whose text matches one of the
    // three labels.
    for (irr::gui::IGUIElement* child : d->getChildren())
        for (const wchar_t* label : labels)
            if (child->getType() == irr::gui::EGUIET_STATIC_TEXT && std::wstring(child->getText()) == label)
            {
                SCOPED_TRACE(irr::core::stringc(label).c_str());
                ++found;
                const irr::core::recti r = child->getRelativePosition();
                EXPECT_EQ(r.UpperLeftCorner.X, u / 2);
                EXPECT_GE(r.getWidth(), static_cast<irr::s32>(std::wcslen(label)) * 8) << "the label is cut";
                EXPECT_LE(r.LowerRightCorner.X, u + widest) << "the label reaches into the elements' column";
            }
    // Three matches means each label was found once.
    EXPECT_EQ(found, 3);
}

TEST_F(DataDialogTest, ADuplicateNameWarnsOnceAndTheNewElementWins)
{
    testsupport::CaptureLogger log;
    CGuiVostrelDataDialog* d = make();
    irr::gui::IGUIElement* old = edit();
    irr::gui::IGUIElement* replacement = edit();
    d->addEntry("key", old, L"Key", irr::core::dimension2du(50, 20));
    EXPECT_TRUE(log.lines.empty());
    // Reusing the name logs exactly one warning. The name now maps to the replacement, while the
    // first element stays a child of the dialog.
    d->addEntry("key", replacement, L"Key", irr::core::dimension2du(50, 20));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, L"An element with the name \"key\" is already in the list.");
    EXPECT_EQ(log.lines[0].level, irr::ELL_WARNING);
    EXPECT_EQ(d->getEntryValue("key"), replacement);
    EXPECT_EQ(old->getParent(), d) << "the old row stays in the dialog";
}

TEST_F(DataDialogTest, ButtonsBeforeAnyRowGrowTheHundredByHundredDialog)
{
    CGuiVostrelDataDialog* d = make();
    // A dialog with no rows starts at 100 by 100.
    EXPECT_EQ(d->getRelativePosition().getSize(), (irr::core::dimension2d<irr::s32>(100, 100)));
    irr::gui::IGUIButton* ok = d->createButtons(L"Ok", L"Cancel");
    // B = (48 + 20, 25); grows by 12 + 25.
    const rect<irr::s32> r = d->getRelativePosition();
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.getHeight(), 136); // 137, halves truncated around the centre
    // The dialog stays centred on the 800 by 600 screen as it grows.
    EXPECT_EQ(r.getCenter(), irr::core::position2d<irr::s32>(400, 300));
    EXPECT_EQ(ok, d->getOkButton());
    // Cancel sits in the bottom-right corner, 68 by 25, inset 12 from both edges: x runs from 20
    // to 88 and y from 99 to 124.
    EXPECT_EQ(d->getCancelButton()->getRelativePosition(),
              rect<irr::s32>(100 - 68 - 12, 136 - 25 - 12, 100 - 12, 136 - 12));
    // OK ends 12 pixels left of Cancel.
    EXPECT_EQ(ok->getRelativePosition().LowerRightCorner.X,
              d->getCancelButton()->getRelativePosition().UpperLeftCorner.X - 12);
}

TEST_F(DataDialogTest, ReceiverReadsAndRemovesTheDialogInsideOkOrCancel)
{
    CGuiElementFactory factory(env, nullptr, nullptr);
    // Kept first: with the dialog still there, a click handed on after the result would reach
    // the receiver as a raw button click (and with it removed, touch a deleted dialog).
    const struct
    {
        // ok chooses which button to click, and removeInside decides whether the receiver removes
        // the dialog's parent during the result event.
        bool ok, removeInside;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    for (const auto& c : cases)
    {
        const bool ok = c.ok;
        const bool removeInside = c.removeInside;
        SCOPED_TRACE(std::string(ok ? "ok" : "cancel") + (removeInside ? ", removed by the receiver" : ", kept"));
        CGuiVostrelDataDialog* d = factory.addDataDialog(nullptr, -1, L"Your data");
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->getText(), L"Your data");
        // The factory's dialog takes the focus when it is created.
        EXPECT_EQ(env->getFocus(), d);
        irr::gui::IGUIElement* name = env->addEditBox(L"Ada", rect<irr::s32>(0, 0, 1, 1));
        d->addEntry("name", name, L"Name", irr::core::dimension2du(120, 20));
        d->createButtons(L"Ok", L"Cancel");
        std::wstring read;
        recorder.events.clear();
        recorder.onGuiEvent = [&](const irr::SEvent& e) {
            if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_OK &&
                e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_CANCEL)
                return false;
            auto* dialog = static_cast<CGuiVostrelDataDialog*>(e.GUIEvent.Caller);
            read = dialog->getEntryValue("name")->getText();
            if (removeInside)
                dialog->getParent()->remove();
            return true;
        };
        const std::size_t before = rootChildren();
        click(ok ? d->getOkButton() : d->getCancelButton());
        recorder.onGuiEvent = nullptr;
        EXPECT_EQ(read, L"Ada");
        EXPECT_EQ(rootChildren(), removeInside ? before - 1 : before);
        const auto results = recorder.results();
        ASSERT_EQ(results.size(), 1u) << "the raw click is not handed on as well";
        EXPECT_EQ(results[0].type, ok ? irr::gui::EGET_MESSAGEBOX_OK : irr::gui::EGET_MESSAGEBOX_CANCEL);
        // The result names the dialog itself as the caller, not the button.
        EXPECT_EQ(results[0].caller, d);
        // When the receiver kept the dialog, the test removes the screen itself so the next case
        // starts with the same root.
        if (!removeInside)
            d->getParent()->remove();
    }
}

TEST_F(DataDialogTest, TheCloseButtonClosesTheDialogAndOtherEventsReachTheWindow)
{
    CGuiElementFactory factory(env, nullptr, nullptr);
    CGuiVostrelDataDialog* d = factory.addDataDialog(nullptr, -1, L"Close me");
    d->createButtons(L"Ok", L"Cancel");
    const std::size_t before = rootChildren();
    recorder.events.clear();
    // The close button sends one ELEMENT_CLOSED event, and the window removes itself together with
    // its screen.
    click(d->getCloseButton());
    const auto closed = recorder.ofTypes({irr::gui::EGET_ELEMENT_CLOSED});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(rootChildren(), before - 1) << "the window removed itself, its screen went with it";
}

// Sizes from the caller saturate before they are added (an element width of 0x7FFFFFFF once
// overflowed the sum of the widths), and the dialog never grows past its parent, the screen:
// 2,000 rows are capped at its height, with a scroll bar that brings every row into view
// between the title and the buttons.
TEST_F(DataDialogTest, HugeSizesSaturateAndManyRowsScrollInsideTheScreen)
{
    CGuiVostrelDataDialog* wide = make();
    irr::gui::IGUIElement* huge = edit();
    wide->addEntry("name", edit(), L"Name", irr::core::dimension2du(100, 20));
    // A width of 0x7FFFFFFF and a height of 0xFFFFFFFF are the largest inputs; the width saturates
    // to MaxGuiSize and the dialog is capped at the 800-pixel screen width.
    wide->addEntry("huge", huge, L"Huge", irr::core::dimension2du(0x7FFFFFFF, 0xFFFFFFFF));
    wide->createButtons(L"Ok", L"Cancel");
    const rect<irr::s32> wideRect = wide->getRelativePosition();
    EXPECT_EQ(wideRect.getWidth(), 800);
    EXPECT_LE(wideRect.getHeight(), 600);
    EXPECT_GE(wideRect.UpperLeftCorner.X, 0);
    EXPECT_EQ(huge->getRelativePosition().getWidth(), vostrel::MaxGuiSize);
    // Even with the huge row, the buttons stay inside the dialog and visible.
    EXPECT_TRUE(wide->getOkButton()->isVisible());
    wide->remove();

    CGuiVostrelDataDialog* d = make();
    const int rows = 2000;
    std::vector<irr::gui::IGUIElement*> elements;
    for (int i = 0; i < rows; ++i)
    {
        elements.push_back(edit());
        char name[16];
        // Names run from row0000 to row1999, so no duplicate warning is raised.
        std::snprintf(name, sizeof name, "row%04d", i);
        d->addEntry(name, elements.back(), L"Row", irr::core::dimension2du(100, 20));
    }
    d->createButtons(L"Ok", L"Cancel");
    const rect<irr::s32> r = d->getRelativePosition();
    EXPECT_LE(r.getHeight(), 600);
    EXPECT_GE(r.UpperLeftCorner.Y, 0);
    EXPECT_LE(r.LowerRightCorner.Y, 600);
    const irr::s32 buttonsTop = d->getOkButton()->getRelativePosition().UpperLeftCorner.Y;
    // The buttons stay inside the capped height instead of being pushed below the screen.
    EXPECT_LE(d->getCancelButton()->getRelativePosition().LowerRightCorner.Y, r.getHeight());
    irr::gui::IGUIScrollBar* bar = d->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());

    // Every shown row lies between the title and the buttons; the first shows, the last not.
    auto shownRows = [&] {
        std::vector<int> shown;
        for (int i = 0; i < rows; ++i)
        {
            if (!elements[i]->isVisible())
                continue;
            shown.push_back(i);
            const rect<irr::s32> e = elements[i]->getRelativePosition();
            EXPECT_GE(e.UpperLeftCorner.Y, d->getUnit()) << "row " << i;
            EXPECT_LE(e.LowerRightCorner.Y, buttonsTop) << "row " << i;
        }
        return shown;
    };
    std::vector<int> shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    // Only part of the rows fits, so the last row starts hidden.
    EXPECT_LT(shown.back(), rows - 1);

    // Moving the bar to its maximum and sending the change straight to the dialog scrolls to the
    // end: the last row shows and the first is hidden.
    bar->setPos(bar->getMax());
    send(d, bar, irr::gui::EGET_SCROLL_BAR_CHANGED);
    shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.front(), 0);
    EXPECT_EQ(shown.back(), rows - 1);
}

// A few rows on a large screen need no scroll bar, and every row shows.
TEST_F(DataDialogTest, RowsThatFitGetNoScrollBar)
{
    CGuiVostrelDataDialog* d = make();
    std::vector<irr::gui::IGUIElement*> elements;
    // Five rows of 20 pixels fit easily on the 600-pixel screen.
    for (int i = 0; i < 5; ++i)
    {
        elements.push_back(edit());
        d->addEntry("row" + std::to_string(i), elements.back(), L"Row", irr::core::dimension2du(100, 20));
    }
    d->createButtons(L"Ok", L"Cancel");
    // The dialog may create no scroll bar at all or keep one hidden; either way is accepted.
    EXPECT_TRUE(d->getScrollBar() == nullptr || !d->getScrollBar()->isVisible());
    for (irr::gui::IGUIElement* element : elements)
        EXPECT_TRUE(element->isVisible());
    // No label is hidden when all the rows fit.
    for (irr::gui::IGUIElement* child : d->getChildren())
        EXPECT_TRUE(child->getType() != irr::gui::EGUIET_STATIC_TEXT || child->isVisible());
}
