/*
 * Tests the modal message box: its default state, the left-to-right order and right alignment of
 * its Ok, Cancel, Yes and No buttons, the event each button posts, when it resizes and centres
 * itself, and how buttons and the box leave the element tree. Each box is built under the
 * fixture's root and ends up inside a modal screen, so a test tidies up by removing that screen.
 * Buttons dropped by setButtons or removeButton leave the tree only when CGuiDeletionQueue::flush
 * runs, so tests flush before they check the tree.
 */
#include <IGUIStaticText.h>
#include "DialogFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/dialogs/CGuiVostrelMessageBox.h"
#include "helpers/ECustomGuiElementType.h"

using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // The kinds present, read from left to right on the screen.
    std::vector<irr::s32> kindsLeftToRight(CGuiVostrelMessageBox* box)
    {
        // Pairs sort by X first and by kind on a tie. Kinds without a button are skipped, so a box
        // with no buttons yields an empty vector.
        std::vector<std::pair<irr::s32, irr::s32>> byX;
        for (irr::s32 kind = 0; kind < 4; ++kind)
            if (CGuiVostrelButton* b = box->getButton(kind))
                byX.push_back({b->getRelativePosition().UpperLeftCorner.X, kind});
        std::sort(byX.begin(), byX.end());
        std::vector<irr::s32> kinds;
        for (const auto& p : byX)
            kinds.push_back(p.second);
        return kinds;
    }
}

class MessageBoxTest : public DialogFixture
{
protected:
    // The box gets an empty rectangle and the fixture's root as parent. drop gives up the
    // creator's reference, which leaves the box held by the element tree alone.
    CGuiVostrelMessageBox* makeBox()
    {
        CGuiVostrelMessageBox* box =
            new CGuiVostrelMessageBox(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, nullptr);
        box->drop();
        return box;
    }
};

TEST_F(MessageBoxTest, NewBoxShowsAnEmptyMessageWithOkAndCancelAndIsAModalWindow)
{
    CGuiVostrelMessageBox* box = makeBox();
    EXPECT_EQ(box->getType(), toEngineType(ECGET_WINDOW));
    EXPECT_STREQ(box->getTypeName(), "VostrelWindow");
    EXPECT_EQ(box->getParent()->getType(), irr::gui::EGUIET_MODAL_SCREEN);
    EXPECT_STREQ(box->getMessageText()->getText(), L"");
    EXPECT_EQ(kindsLeftToRight(box), (std::vector<irr::s32>{0, 1}));
    EXPECT_STREQ(box->getButton(0)->getText(), L"Ok");
    EXPECT_STREQ(box->getButton(1)->getText(), L"Cancel");
}

TEST_F(MessageBoxTest, ButtonsStandOkCancelYesNoFromLeftAndAreRightAligned)
{
    struct SCase
    {
        bool ok, cancel, yes, no;
        std::vector<irr::s32> kinds;
    };
    const SCase cases[] = {
        {true, true, true, true, {0, 1, 2, 3}}, {false, false, true, true, {2, 3}}, {true, false, false, true, {0, 3}},
        {false, true, true, false, {1, 2}},     {false, false, false, false, {}},   {true, false, false, false, {0}},
    };
    const irr::s32 h = 20;
    // Each case gets a new box. Its kinds list is the expected left-to-right order; for example,
    // Ok with No gives {0, 3}, with Cancel and Yes absent.
    for (const SCase& c : cases)
    {
        CGuiVostrelMessageBox* box = makeBox();
        box->setMessage(L"A message of some length", false);
        box->setButtons(c.ok, c.cancel, c.yes, c.no);
        // Flushing lets the buttons that setButtons dropped leave the tree before any positions
        // are read.
        CGuiDeletionQueue::getInstance().flush();
        EXPECT_EQ(kindsLeftToRight(box), c.kinds);
        const rect<irr::s32> area = box->getRelativePosition();
        const irr::s32 textWidth = area.getWidth() - h;
        // Starting at -1 lets the first button stand at X = 0. Each later button must start to the
        // right of the previous one's right edge.
        irr::s32 previousRight = -1;
        for (irr::s32 kind : c.kinds)
        {
            const rect<irr::s32> r = box->getButton(kind)->getRelativePosition();
            EXPECT_GT(r.UpperLeftCorner.X, previousRight) << "buttons overlap";
            EXPECT_GE(r.UpperLeftCorner.X, 0);
            previousRight = r.LowerRightCorner.X;
        }
        // The row is right-aligned h in from the box's edge: in a box 300 wide, the last button's
        // right edge is 280. An empty row has no edge to check.
        if (!c.kinds.empty())
        {
            EXPECT_EQ(previousRight, textWidth) << "the last button ends at the text area's right edge";
        }
        // Removes the modal screen, and the box within it, before the next case.
        box->getParent()->remove();
    }
}

TEST_F(MessageBoxTest, EachKindPostsItsEventToTheParentWithTheBoxAsCallerAndElement)
{
    struct SCase
    {
        irr::s32 kind;
        irr::gui::EGUI_EVENT_TYPE type;
    };
    // Kinds 0 to 3 map to Ok, Cancel, Yes and No. Kind 7 lies outside that range, yet it still
    // gets a button, and a click on it posts the Cancel event.
    const SCase cases[] = {{0, irr::gui::EGET_MESSAGEBOX_OK},
                           {1, irr::gui::EGET_MESSAGEBOX_CANCEL},
                           {2, irr::gui::EGET_MESSAGEBOX_YES},
                           {3, irr::gui::EGET_MESSAGEBOX_NO},
                           {7, irr::gui::EGET_MESSAGEBOX_CANCEL}};
    for (const SCase& c : cases)
    {
        CGuiVostrelMessageBox* box = makeBox();
        box->setButton(c.kind, L"Press");
        recorder.events.clear();
        // The box must leave the click unabsorbed, so send returns false. It must still post
        // exactly one result, with both caller and element set to the box rather than to the
        // button.
        EXPECT_FALSE(send(box, box->getButton(c.kind), irr::gui::EGET_BUTTON_CLICKED));
        const auto results = recorder.results();
        ASSERT_EQ(results.size(), 1u) << "kind " << c.kind;
        EXPECT_EQ(results[0].type, c.type);
        EXPECT_EQ(results[0].caller, box);
        EXPECT_EQ(results[0].element, box);
        box->getParent()->remove();
    }
    // A click of some other element posts nothing.
    CGuiVostrelMessageBox* box = makeBox();
    recorder.events.clear();
    // The message text is a child of the box but not one of its buttons, so a click on it posts
    // nothing.
    EXPECT_FALSE(send(box, box->getMessageText(), irr::gui::EGET_BUTTON_CLICKED));
    EXPECT_TRUE(recorder.results().empty());
}

TEST_F(MessageBoxTest, SetMessageAloneKeepsTheSizeUntilTheButtonsChange)
{
    CGuiVostrelMessageBox* box = makeBox();
    const rect<irr::s32> before = box->getRelativePosition();
    // setMessage with false does not lay the box out again, so the rectangle stays equal to before
    // until setButtons runs.
    box->setMessage(L"A much longer message than the buttons are wide, surely", false);
    EXPECT_EQ(box->getRelativePosition(), before);
    box->removeButton(2); // a kind the box lacks: nothing changes
    EXPECT_EQ(box->getRelativePosition(), before);
    EXPECT_EQ(kindsLeftToRight(box), (std::vector<irr::s32>{0, 1}));
    box->setButtons(true, true, false, false);
    const rect<irr::s32> after = box->getRelativePosition();
    EXPECT_GT(after.getWidth(), before.getWidth());
    const irr::s32 h = 20;
    // Estimates the text width at 8 pixels a character, as the test assumes for the fixture's
    // font. The resized box must hold that width plus 3h.
    const irr::s32 textWidth =
        static_cast<irr::s32>(box->getMessageText()->getText() ? std::wcslen(box->getMessageText()->getText()) * 8 : 0);
    EXPECT_GE(after.getWidth(), textWidth + 3 * h);
    // Centred in the 800 x 600 screen.
    EXPECT_NEAR(after.getCenter().X, 400, 1);
    // A tolerance of 1 allows for widths and heights whose half is rounded.
    EXPECT_NEAR(after.getCenter().Y, 300, 1);
    // Button rectangles are relative to the box, so each is checked against the box's own
    // rectangle moved to the origin.
    for (irr::s32 kind : {0, 1})
        EXPECT_TRUE(rect<irr::s32>(0, 0, after.getWidth(), after.getHeight())
                        .isRectCollided(box->getButton(kind)->getRelativePosition()));
}

TEST_F(MessageBoxTest, ShortMessageWithFourButtonsIsAsWideAsTheRowPlusH)
{
    CGuiVostrelMessageBox* box = makeBox();
    box->setMessage(L"Hi", false);
    box->setButtons(true, true, true, true);
    // With h = 20 the expected width is 4 * 88 + 60 = 412. The message "Hi" is narrower than the
    // button row, so the row alone sets the width.
    const irr::s32 h = 20;
    // Widest caption "Cancel" (48) + 2h = 88 per button; row 4 * 88 + 4h/2.
    EXPECT_EQ(box->getRelativePosition().getWidth(), 4 * 88 + 2 * h + h);
}

TEST_F(MessageBoxTest, RemovedButtonIsHiddenAtOnceAndGoneAfterTheQueueRuns)
{
    CGuiVostrelMessageBox* box = makeBox();
    // The extra reference keeps the button in memory after the queue removes it, so its parent can
    // still be read; the drop at the end releases it.
    CGuiVostrelButton* cancel = box->getButton(1);
    cancel->grab();
    box->removeButton(1);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(cancel->getParent(), box) << "still a child until the queue runs";
    EXPECT_EQ(box->getButton(1), nullptr);
    CGuiDeletionQueue::getInstance().flush();
    EXPECT_EQ(cancel->getParent(), nullptr);
    cancel->drop();
}

TEST_F(MessageBoxTest, ReceiverRemovingTheBoxInsideItsOwnClickIsSafe)
{
    // The Yes handler removes the box in three different ways: the modal screen at once, the box
    // alone, or the screen through the deletion queue.
    CGuiElementFactory factory(env, nullptr, nullptr);
    for (int mode = 0; mode < 3; ++mode)
    {
        CGuiVostrelMessageBox* box = factory.addMessageBox(nullptr, -1, L"Remove me?", true, true, true, false, false);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(env->getFocus(), box);
        const std::size_t before = rootChildren();
        int results = 0;
        recorder.events.clear();
        // The handler captures box, results and mode by reference, so it is cleared at the end of
        // each pass. It ignores every event but Yes, so results counts Yes events only.
        recorder.onGuiEvent = [&](const irr::SEvent& e) {
            if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_YES)
                return false;
            ++results;
            if (mode == 0)
                box->getParent()->remove(); // the modal screen with the box
            else if (mode == 1)
                box->remove(); // the screen goes with its last child
            else
                addToDeletionQueue(box->getParent());
            return true;
        };
        click(box->getButton(2));
        EXPECT_EQ(results, 1);
        CGuiDeletionQueue::getInstance().flush();
        // Whichever mode ran, after the flush the root has lost exactly the one modal screen that
        // held the box.
        EXPECT_EQ(rootChildren(), before - 1) << "mode " << mode;
        recorder.onGuiEvent = nullptr;
    }
}
