/*
 * Tests the colour dialog on the fixture's null device and stub font. Each dialog is built either
 * directly under the root by make() or through the element factory. Its state is read back through
 * getColor, the four edit boxes and scroll bars (rows 0 to 3 hold alpha, red, green and blue, as
 * the first test's expectations show), the preview and the window. Changes reach the dialog in
 * three ways: as GUI events handed to a widget's parent, as clicks and key presses posted to the
 * environment, or, for text parsing, through the static readComponent.
 */
#include <IGUIScrollBar.h>
#include <IGUITabControl.h>
#include "DialogFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/dialogs/CGuiVostrelColorDialog.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/ECustomGuiElementType.h"

using namespace vostrel::gui;
using irr::core::rect;
using irr::video::SColor;

class ColorDialogTest : public DialogFixture
{
protected:
    // The empty rectangle is ignored in effect: the first test shows the dialog covering its
    // parent. drop() releases the creator's reference, so the parent's reference keeps the dialog
    // alive until it is removed.
    CGuiVostrelColorDialog* make(vostrel::l10n::IL10n* l10n = nullptr)
    {
        auto* d = new CGuiVostrelColorDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, l10n);
        d->drop();
        return d;
    }
    // Collects rows 0 to 3 in order, so that a test compares all four texts in one expectation.
    static std::vector<std::wstring> editTexts(CGuiVostrelColorDialog* d)
    {
        std::vector<std::wstring> texts;
        for (irr::u32 i = 0; i < 4; ++i)
            texts.push_back(d->getEditBox(i)->getText());
        return texts;
    }
    static std::vector<irr::s32> barPositions(CGuiVostrelColorDialog* d)
    {
        std::vector<irr::s32> positions;
        for (irr::u32 i = 0; i < 4; ++i)
            positions.push_back(d->getScrollBar(i)->getPos());
        return positions;
    }
};

TEST_F(ColorDialogTest, ANewDialogShowsOpaqueBlackAndCoversItsParent)
{
    CGuiVostrelColorDialog* d = make();
    EXPECT_EQ(d->getType(), toEngineType(ECGET_COLOR_DIALOG));
    EXPECT_STREQ(d->getTypeName(), "VostrelColorDialog");
    EXPECT_EQ(d->getColor(), SColor(255, 0, 0, 0));
    EXPECT_EQ(editTexts(d), (std::vector<std::wstring>{L"255", L"0", L"0", L"0"}));
    EXPECT_EQ(barPositions(d), (std::vector<irr::s32>{255, 0, 0, 0}));
    EXPECT_EQ(d->getPreview()->getBackgroundColor(), SColor(255, 0, 0, 0));
    EXPECT_EQ(d->getAbsolutePosition(), root->getAbsolutePosition());
    EXPECT_STREQ(d->getWindow()->getText(), L"Select Color");
    // With the stub font 20 high, the window measures 45 by 14 font heights, that is 900 by 280
    // pixels.
    EXPECT_EQ(d->getWindow()->getRelativePosition().getSize(), (irr::core::dimension2d<irr::s32>(45 * 20, 14 * 20)));
    EXPECT_EQ(d->getEditBox(0)->getValidChars(), L"0123456789");
}

TEST_F(ColorDialogTest, ComponentsFollowTheChangedElement)
{
    // One edit per case: either a scroll bar moved to pos, or an edit box given text, followed by
    // the colour, texts and bar positions expected afterwards.
    struct SCase
    {
        const char* what;
        int row;
        bool bar; // the scroll bar moved, else the edit box text changed
        irr::s32 pos;
        const wchar_t* text;
        SColor colour;
        std::vector<std::wstring> texts;
        std::vector<irr::s32> bars;
    };
    // In "red 300" the red text keeps "300", but readComponent keeps the low eight bits (300 - 256
    // = 44), so the colour and the bar show 44. In "green huge" the digits stay in the box while
    // the colour and bar show 255. An empty box reads as 0 and "007" as 7.
    const SCase cases[] = {
        {"green bar", 2, true, 77, nullptr, SColor(10, 20, 77, 40), {L"10", L"20", L"77", L"40"}, {10, 20, 77, 40}},
        {"red 300", 1, false, 0, L"300", SColor(10, 44, 30, 40), {L"10", L"300", L"30", L"40"}, {10, 44, 30, 40}},
        {"blue empty", 3, false, 0, L"", SColor(10, 20, 30, 0), {L"10", L"20", L"30", L""}, {10, 20, 30, 0}},
        {"alpha 007", 0, false, 0, L"007", SColor(7, 20, 30, 40), {L"007", L"20", L"30", L"40"}, {7, 20, 30, 40}},
        {"green huge",
         2,
         false,
         0,
         L"99999999999999999999999",
         SColor(10, 20, 255, 40),
         {L"10", L"20", L"99999999999999999999999", L"40"},
         {10, 20, 255, 40}},
    };
    for (const SCase& c : cases)
    {
        CGuiVostrelColorDialog* d = make();
        // Giving all four components different values lets each case check that the untouched rows
        // keep theirs.
        d->setColor(SColor(10, 20, 30, 40));
        irr::gui::IGUIElement* changed;
        if (c.bar)
        {
            d->getScrollBar(c.row)->setPos(c.pos);
            changed = d->getScrollBar(c.row);
        }
        else
        {
            d->getEditBox(c.row)->setText(c.text);
            changed = d->getEditBox(c.row);
        }
        // The event travels up from the widget through the window and its screen.
        irr::SEvent e;
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = changed;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = c.bar ? irr::gui::EGET_SCROLL_BAR_CHANGED : irr::gui::EGET_EDITBOX_CHANGED;
        changed->getParent()->OnEvent(e);
        EXPECT_EQ(d->getColor(), c.colour) << c.what;
        EXPECT_EQ(editTexts(d), c.texts) << c.what;
        EXPECT_EQ(barPositions(d), c.bars) << c.what;
        EXPECT_EQ(d->getPreview()->getBackgroundColor(), c.colour) << c.what;
        // Removing the dialog lets every case start from a fresh dialog with no leftovers under
        // the root.
        d->remove();
    }
}

TEST_F(ColorDialogTest, ReadComponentKeepsTheLowEightBitsOfAnyNumber)
{
    struct SCase
    {
        const wchar_t* text;
        irr::u32 value;
    };
    // Only the leading decimal digits count: "12a4" stops at the letter, while "a12" and "-5" give
    // 0. The result is the number modulo 256. For example 10^20 - 1 leaves 255 and 2^64 + 1 leaves
    // 1, and 10^39 is a multiple of 256, so it leaves 0.
    const SCase cases[] = {
        {L"", 0},
        {L"0", 0},
        {L"255", 255},
        {L"256", 0},
        {L"300", 44},
        {L"007", 7},
        {L"12a4", 12},
        {L"a12", 0},
        {L"-5", 0},
        {L"99999999999999999999", 255}, // 10^20 - 1
        {L"18446744073709551617", 1}, // 2^64 + 1
        {L"1000000000000000000000000000000000000000", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CGuiVostrelColorDialog::readComponent(c.text), c.value)
            << std::string(c.text, c.text + std::wcslen(c.text));
}

TEST_F(ColorDialogTest, SetColorRoundTripsAndHslIsAlwaysZero)
{
    CGuiVostrelColorDialog* d = make();
    // The set includes the all-zero and all-255 extremes as well as mixed values.
    for (SColor c : {SColor(0, 0, 0, 0), SColor(255, 255, 255, 255), SColor(1, 2, 3, 4), SColor(128, 200, 17, 99)})
    {
        d->setColor(c);
        EXPECT_EQ(d->getColor(), c);
        // The HSL accessor returns zeros whatever colour is set.
        const irr::video::SColorHSL hsl = d->getColorHSL();
        EXPECT_EQ(hsl.Hue, 0.f);
        EXPECT_EQ(hsl.Saturation, 0.f);
        EXPECT_EQ(hsl.Luminance, 0.f);
    }
}

TEST_F(ColorDialogTest, SelectAndCancelPostToTheParentAndTheReceiverMayRemoveIt)
{
    // Because the marking localizer wraps every translated text in brackets, the bracketed title
    // and button texts prove they went through translate.
    SMarkingLocalizer l10n;
    CGuiElementFactory factory(env, nullptr, &l10n);
    for (bool select : {true, false})
    {
        CGuiVostrelColorDialog* d = factory.addColorDialog(nullptr, -1, SColor(200, 1, 2, 3));
        ASSERT_NE(d, nullptr);
        // The modal screen inside keeps the focus in its window.
        EXPECT_TRUE(env->getFocus() == d || d->isMyChild(env->getFocus()));
        EXPECT_STREQ(d->getWindow()->getText(), L"[Select Color]");
        EXPECT_STREQ(d->getSelectButton()->getText(), L"[Select]");
        EXPECT_EQ(d->getColor(), SColor(200, 1, 2, 3));
        // A button click handed straight to the dialog is not consumed. The result event comes
        // only through the click path further down.
        EXPECT_FALSE(send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED));
        // Clearing the recorder leaves only the events caused by the click below.
        recorder.events.clear();
        SColor read;
        // The receiver reads the colour and removes the dialog while the event is still being
        // delivered, as a program's receiver would. Returning true consumes the result.
        recorder.onGuiEvent = [&](const irr::SEvent& e) {
            if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_OK &&
                e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_CANCEL)
                return false;
            auto* dialog = static_cast<CGuiVostrelColorDialog*>(e.GUIEvent.Caller);
            read = dialog->getColor();
            dialog->remove();
            return true;
        };
        const std::size_t before = rootChildren();
        click(select ? static_cast<irr::gui::IGUIElement*>(d->getSelectButton()) : d->getCancelButton());
        recorder.onGuiEvent = nullptr;
        const auto results = recorder.ofTypes({irr::gui::EGET_MESSAGEBOX_OK, irr::gui::EGET_MESSAGEBOX_CANCEL});
        // Exactly one OK or CANCEL must arrive per click, whichever button was pressed.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, select ? irr::gui::EGET_MESSAGEBOX_OK : irr::gui::EGET_MESSAGEBOX_CANCEL);
        EXPECT_EQ(read, SColor(200, 1, 2, 3));
        // One child fewer shows that removal inside the receiver took the dialog off the root.
        EXPECT_EQ(rootChildren(), before - 1);
    }
}

TEST_F(ColorDialogTest, TypedDigitsReachTheColourAndOtherKeysAreIgnored)
{
    CGuiVostrelColorDialog* d = make();
    d->setColor(SColor(255, 0, 0, 0));
    CGuiVostrelEditBox* red = d->getEditBox(1);
    // With the red box focused, key events posted to the environment reach it.
    env->setFocus(red);
    ASSERT_EQ(env->getFocus(), red);
    // Emptying the box first makes the typed digits the whole text.
    red->setText(L"");
    // Sends a press and then a release of the key, with no modifiers, through the environment.
    auto type = [&](wchar_t c, irr::EKEY_CODE key) {
        irr::SEvent e;
        e.EventType = irr::EET_KEY_INPUT_EVENT;
        e.KeyInput.Char = c;
        e.KeyInput.Key = key;
        e.KeyInput.Shift = false;
        e.KeyInput.Control = false;
        e.KeyInput.PressedDown = true;
        env->postEventFromUser(e);
        e.KeyInput.PressedDown = false;
        env->postEventFromUser(e);
    };
    type(L'1', irr::KEY_KEY_1);
    // The letter is rejected by the box, so the text reads "17" rather than "1a7".
    type(L'a', irr::KEY_KEY_A);
    type(L'7', irr::KEY_KEY_7);
    EXPECT_STREQ(red->getText(), L"17");
    // The typed text reaches the red component and its scroll bar, with alpha, green and blue
    // unchanged.
    EXPECT_EQ(d->getColor(), SColor(255, 17, 0, 0));
    EXPECT_EQ(d->getScrollBar(1)->getPos(), 17);
}
