/*
 * Tests the modal select dialog, which shows a caption, a prompt and Ok and Cancel buttons, all
 * translated, over a combo box of untranslated choices. The tests cover its type, which choice is
 * selected after selectItem, where the Ok and Cancel events go with and without its own receiver,
 * its layout derived from the texts, and creation through the factory. Each dialog sits in a modal
 * screen under root, and a test removes that screen when it is done.
 */
#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include "DialogFixture.h"
#include "gui/tree/CGuiDeletionQueue.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/dialogs/CGuiVostrelSelectDialog.h"
#include "helpers/ECustomGuiElementType.h"

using namespace vostrel::gui;
using irr::core::rect;

class SelectDialogTest : public DialogFixture
{
protected:
    // Builds a dialog with the fixed caption "Pick" and the prompt "Which one?". drop leaves the
    // dialog held by its parent in the tree.
    CGuiVostrelSelectDialog* make(const std::vector<std::wstring>& choices, vostrel::l10n::IL10n* l10n = nullptr)
    {
        auto* d = new CGuiVostrelSelectDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), nullptr, L"Pick",
                                              L"Which one?", choices, l10n);
        d->drop();
        return d;
    }
};

TEST_F(SelectDialogTest, TypeNameAndIdAreTheSelectDialogs)
{
    CGuiVostrelSelectDialog* d = make({L"a"});
    EXPECT_EQ(d->getType(), toEngineType(ECGET_SELECT_DIALOG));
    EXPECT_STREQ(d->getTypeName(), "VostrelSeleectDialog");
    EXPECT_FALSE(d->getCloseButton()->isVisible());
    EXPECT_EQ(d->getParent()->getType(), irr::gui::EGUIET_MODAL_SCREEN);
}

TEST_F(SelectDialogTest, SelectionTable)
{
    struct SCase
    {
        std::vector<std::wstring> choices;
        std::wstring select; // empty: no selectItem call
        irr::s32 index;
        const wchar_t* text;
    };
    // An empty choice list gives index -1 and a null text. Otherwise the first choice starts
    // selected, and selectItem changes the selection only on an exact, case-sensitive match,
    // taking the first of equal choices.
    const SCase cases[] = {
        {{}, L"", -1, nullptr},
        {{}, L"x", -1, nullptr},
        {{L"one", L"two"}, L"", 0, L"one"},
        {{L"one", L"two"}, L"two", 1, L"two"},
        {{L"one", L"two"}, L"three", 0, L"one"}, // unknown text: unchanged
        {{L"one", L"two"}, L"Two", 0, L"one"}, // exact comparison
        {{L"x", L"dup", L"dup"}, L"dup", 1, L"dup"}, // the first of two equal choices
    };
    for (const SCase& c : cases)
    {
        CGuiVostrelSelectDialog* d = make(c.choices);
        // An empty select field means the case checks the initial selection.
        if (!c.select.empty())
            d->selectItem(c.select);
        EXPECT_EQ(d->getSelectedIndex(), c.index) << c.select;
        if (c.text == nullptr)
            EXPECT_EQ(d->getSelectedText(), nullptr);
        else
            EXPECT_STREQ(d->getSelectedText(), c.text);
        d->getParent()->remove();
    }
}

TEST_F(SelectDialogTest, OkAndCancelPostToTheParentOrOnlyToTheReceiver)
{
    // Four passes: Ok or Cancel, each with and without a receiver set through setEventReceiver.
    for (bool withReceiver : {false, true})
    {
        for (bool ok : {true, false})
        {
            CGuiVostrelSelectDialog* d = make({});
            SEventRecorder own;
            if (withReceiver)
                d->setEventReceiver(&own);
            recorder.events.clear();
            // Unlike the message box, the dialog reports the click as absorbed. Its single result
            // goes to its own receiver when one is set, and to the parent's recorder otherwise.
            EXPECT_TRUE(send(d, ok ? d->getOkButton() : d->getCancelButton(), irr::gui::EGET_BUTTON_CLICKED));
            SEventRecorder& got = withReceiver ? own : recorder;
            ASSERT_EQ(got.results().size(), 1u);
            EXPECT_EQ(got.results()[0].type, ok ? irr::gui::EGET_MESSAGEBOX_OK : irr::gui::EGET_MESSAGEBOX_CANCEL);
            EXPECT_EQ(got.results()[0].caller, d);
            EXPECT_EQ(got.results()[0].element, d);
            if (withReceiver)
            {
                EXPECT_TRUE(recorder.results().empty()) << "the parent gets nothing";
            }
            d->getParent()->remove();
        }
    }
}

TEST_F(SelectDialogTest, CaptionPromptAndButtonsAreTranslatedButTheChoicesAreNot)
{
    // SMarkingLocalizer wraps each translated text in brackets, so a bracketed text shows that a
    // string went through the localizer.
    SMarkingLocalizer l10n;
    CGuiVostrelSelectDialog* d = make({L"Red", L"Blue"}, &l10n);
    EXPECT_STREQ(d->getText(), L"[Pick]");
    EXPECT_STREQ(d->getOkButton()->getText(), L"[Ok]");
    EXPECT_STREQ(d->getCancelButton()->getText(), L"[Cancel]");
    EXPECT_STREQ(d->getChoiceBox()->getItem(0), L"Red");
    bool promptFound = false;
    // The prompt has no getter, so the test looks for it among the children as a static text
    // holding the translated prompt.
    for (irr::gui::IGUIElement* child : d->getChildren())
        if (child->getType() == irr::gui::EGUIET_STATIC_TEXT && std::wstring(child->getText()) == L"[Which one?]")
            promptFound = true;
    EXPECT_TRUE(promptFound);
}

TEST_F(SelectDialogTest, LayoutFollowsTheTexts)
{
    // h = 20; choices "abc"/"abcdef": I = (48 + 45, 30); prompt "Which one?" 80 -> (80 + 45, 30);
    // "Cancel" 48 -> (93, 30); "Ok" 16 -> (61, 30).
    CGuiVostrelSelectDialog* d = make({L"abc", L"abcdef"});
    // With h = 20, the width is 93 + 125 + 60 = 278 and the height 120. That puts the upper-left
    // corner at (400 - 139, 300 - 60) = (261, 240) on the 800 x 600 screen.
    const rect<irr::s32> r = d->getRelativePosition();
    EXPECT_EQ(r.getWidth(), 93 + 125 + 60);
    EXPECT_EQ(r.getHeight(), 90 + 30);
    EXPECT_EQ(r.UpperLeftCorner, irr::core::position2d<irr::s32>(400 - 278 / 2, 300 - 60));
    const rect<irr::s32> box = d->getChoiceBox()->getRelativePosition();
    // The choice box spans x 170 to 263 and y 30 to 60. Cancel, 93 wide, ends at the same right
    // edge 263 on the row from y 75 to 105, and Ok ends 15 to the left of Cancel.
    EXPECT_EQ(box, rect<irr::s32>(15 + 125 + 30, 30, 15 + 125 + 30 + 93, 60));
    EXPECT_EQ(d->getCancelButton()->getRelativePosition(),
              rect<irr::s32>(box.LowerRightCorner.X - 93, 75, box.LowerRightCorner.X, 105));
    EXPECT_EQ(d->getOkButton()->getRelativePosition().LowerRightCorner.X,
              d->getCancelButton()->getRelativePosition().UpperLeftCorner.X - 15);
}

TEST_F(SelectDialogTest, FactoryShowsAndFocusesItAndTheReceiverMayRemoveItInsideOk)
{
    SMarkingLocalizer l10n;
    CGuiElementFactory factory(env, nullptr, &l10n);
    // The factory gives the dialog ID 5, shows and focuses it, and translates its caption with the
    // factory's own localizer.
    CGuiVostrelSelectDialog* d = factory.addSelectDialog(nullptr, 5, L"Pick", L"Which?", {L"a", L"b"});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getID(), 5);
    EXPECT_EQ(env->getFocus(), d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_STREQ(d->getText(), L"[Pick]");
    EXPECT_EQ(d->getParent()->getParent(), root);
    EXPECT_EQ(factory.addGUIElement("VostrelSeleectDialog"), nullptr) << "dialogs have creators, not type names";

    d->selectItem(L"b");
    std::wstring chosen;
    // The handler reads the selected text before it removes the modal screen, which takes the
    // dialog out of the tree.
    recorder.onGuiEvent = [&](const irr::SEvent& e) {
        if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_OK)
            return false;
        auto* dialog = static_cast<CGuiVostrelSelectDialog*>(e.GUIEvent.Caller);
        chosen = dialog->getSelectedText();
        dialog->getParent()->remove();
        return true;
    };
    const std::size_t before = rootChildren();
    click(d->getOkButton());
    EXPECT_EQ(chosen, L"b");
    // The root loses exactly one child: the modal screen removed from inside the click.
    EXPECT_EQ(rootChildren(), before - 1);
}
