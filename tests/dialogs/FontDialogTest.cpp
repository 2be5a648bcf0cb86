/*
 * Tests the font dialog with a fake font manager that has no fonts and whatever families the test
 * stores in it before making a dialog. The dialog fills its family box from those families when it
 * is made, shows the styles of the selected family, and edits a list of "family|style" entries
 * that it reads and writes as one string split at ';'. Add puts the chosen family and style at the
 * top, Remove takes out the selected entry, and Select and Cancel post MESSAGEBOX_OK and
 * MESSAGEBOX_CANCEL to a receiver that may remove the dialog while handling them.
 */
#include <IGUIComboBox.h>
#include <IGUIListBox.h>
#include "DialogFixture.h"
#include "font/IFontManager.h"
#include "gui/factory/CGuiElementFactory.h"
#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/dialogs/CGuiVostrelFontDialog.h"
#include "gui/widgets/CGuiVostrelWindow.h"
#include "helpers/ECustomGuiElementType.h"

using namespace vostrel::gui;
using irr::core::rect;

namespace
{
    // Fixed families and no fonts (the widgets fall back to the skin font).
    struct SFakeFontManager : vostrel::font::IFontManager
    {
        irr::gui::IGUIFont* getFont(const std::string&, irr::s32) override { return nullptr; }
        void addFont(const std::string&) override {}
        void clearFonts() override {}
        // Returns the stored map, so families must be set before the dialog that should show them
        // is made; std::map keeps the family names sorted.
        std::map<std::string, std::vector<std::string>> getFontFamilies() override { return families; }
        std::map<std::string, std::vector<std::string>> families;
    };
}

class FontDialogTest : public DialogFixture
{
protected:
    CGuiVostrelFontDialog* make()
    {
        // No localizer, so texts such as the window title stay untranslated.
        auto* d = new CGuiVostrelFontDialog(env, root, -1, rect<irr::s32>(0, 0, 0, 0), &fonts, nullptr);
        // Drops the creation reference, leaving the root as the dialog's only holder.
        d->drop();
        return d;
    }
    static std::vector<std::wstring> entries(CGuiVostrelFontDialog* d)
    {
        std::vector<std::wstring> list;
        for (irr::u32 i = 0; i < d->getFontList()->getItemCount(); ++i)
            list.push_back(d->getFontList()->getListItem(i));
        return list;
    }
    void selectFamily(CGuiVostrelFontDialog* d, irr::s32 index)
    {
        d->getFamilyBox()->setSelected(index);
        send(d, d->getFamilyBox(), irr::gui::EGET_COMBO_BOX_CHANGED);
    }
    SFakeFontManager fonts;
};

TEST_F(FontDialogTest, FontStringRoundTrip)
{
    struct SCase
    {
        const char* spec;
        std::vector<std::wstring> list;
    };
    // Splitting at ';' keeps an empty entry between two separators but drops a trailing one; an
    // empty string gives no entries.
    const SCase cases[] = {
        {"A|R;B|S", {L"A|R", L"B|S"}},
        {"a;;b", {L"a", L"", L"b"}},
        {"x;", {L"x"}},
        {"", {}},
    };
    CGuiVostrelFontDialog* d = make();
    EXPECT_EQ(d->getType(), toEngineType(ECGET_FONT_DIALOG));
    EXPECT_STREQ(d->getTypeName(), "VostrelFontDialog");
    for (const SCase& c : cases)
    {
        d->setFontString(c.spec);
        EXPECT_EQ(entries(d), c.list) << c.spec;
        // The string is given back exactly as set, trailing ';' included, until Add or Remove
        // rebuilds it from the list.
        EXPECT_EQ(d->getFontString(), c.spec) << "kept as set until the list changes";
    }
}

TEST_F(FontDialogTest, AddPutsTheAlternativeOnTopAndRemoveRebuilds)
{
    fonts.families = {{"Consolas", {"Regular", "Bold"}}, {"Arial", {"Regular"}}};
    CGuiVostrelFontDialog* d = make();
    ASSERT_EQ(d->getFamilyBox()->getItemCount(), 2u);
    // "Arial" comes first because the map sorts its keys.
    EXPECT_STREQ(d->getFamilyBox()->getItem(0), L"Arial") << "families in byte order";
    EXPECT_TRUE(d->getAddButton()->isEnabled());
    EXPECT_TRUE(d->getStyleBox()->isEnabled());
    d->setFontString("Arial|Regular;Consolas|Bold");
    // Index 1 is Consolas; its styles keep their stored order, so the selected style 0 is Regular.
    selectFamily(d, 1);
    ASSERT_EQ(d->getStyleBox()->getItemCount(), 2u);
    EXPECT_EQ(d->getStyleBox()->getSelected(), 0);
    send(d, d->getAddButton(), irr::gui::EGET_BUTTON_CLICKED);
    // The added entry goes to the top, in front of the list that was set.
    EXPECT_EQ(d->getFontString(), "Consolas|Regular;Arial|Regular;Consolas|Bold");
    send(d, d->getAddButton(), irr::gui::EGET_BUTTON_CLICKED);
    // Adding the same entry again adds a second copy; duplicates are kept.
    EXPECT_EQ(d->getFontString(), "Consolas|Regular;Consolas|Regular;Arial|Regular;Consolas|Bold");

    d->setFontString("Only|One");
    // Remove stays off until a row of the list is chosen.
    EXPECT_FALSE(d->getRemoveButton()->isEnabled());
    d->getFontList()->setSelected(0);
    send(d, d->getFontList(), irr::gui::EGET_LISTBOX_CHANGED);
    EXPECT_TRUE(d->getRemoveButton()->isEnabled());
    send(d, d->getRemoveButton(), irr::gui::EGET_BUTTON_CLICKED);
    // Removing the only entry leaves the empty string, and with no row chosen Remove is off again.
    EXPECT_EQ(d->getFontString(), "");
    EXPECT_FALSE(d->getRemoveButton()->isEnabled());
}

TEST_F(FontDialogTest, NoFontsLeaveBothBoxesEmptyAndAddDisabled)
{
    CGuiVostrelFontDialog* d = make();
    EXPECT_EQ(d->getFamilyBox()->getItemCount(), 0u);
    EXPECT_EQ(d->getStyleBox()->getItemCount(), 0u);
    EXPECT_FALSE(d->getStyleBox()->isEnabled());
    EXPECT_FALSE(d->getAddButton()->isEnabled());
    // The family box stays on even when it is empty; only the style box and Add depend on there
    // being a style.
    EXPECT_TRUE(d->getFamilyBox()->isEnabled());
    send(d, d->getAddButton(), irr::gui::EGET_BUTTON_CLICKED); // nothing selected: nothing added
    EXPECT_EQ(d->getFontString(), "");
    // A family without styles disables the style box and Add again.
    fonts.families = {{"Empty", {}}, {"Full", {"Regular"}}};
    CGuiVostrelFontDialog* e = make();
    EXPECT_FALSE(e->getAddButton()->isEnabled());
    selectFamily(e, 1);
    EXPECT_TRUE(e->getAddButton()->isEnabled());
    selectFamily(e, 0);
    EXPECT_FALSE(e->getAddButton()->isEnabled());
    EXPECT_FALSE(e->getStyleBox()->isEnabled());
}

TEST_F(FontDialogTest, LayoutIsTwentySixUnitsWideAndCentred)
{
    CGuiVostrelFontDialog* d = make();
    // 20 * 3 / 2 = 30.
    const irr::s32 u = 30; // 20 * 3 / 2
    // y = u + 21u/2 + 3 * 3u/2 = 30 + 315 + 135 = 480; height y + 2u.
    EXPECT_EQ(d->getWindow()->getRelativePosition(),
              rect<irr::s32>(400 - 13 * u, 300 - 540 / 2, 400 + 13 * u, 300 + 270));
    // Select spans units 1 to 13 on the row at y 480, one unit high.
    EXPECT_EQ(d->getSelectButton()->getRelativePosition(), rect<irr::s32>(u, 480, 13 * u, 480 + u));
    EXPECT_STREQ(d->getWindow()->getText(), L"Select Fonts");
}

TEST_F(FontDialogTest, FactoryDialogPostsAndTheReceiverMayRemoveIt)
{
    fonts.families = {{"Arial", {"Regular"}}};
    CGuiElementFactory factory(env, &fonts, nullptr);
    for (bool select : {true, false})
    {
        CGuiVostrelFontDialog* d = factory.addFontDialog(nullptr, -1, "Arial|Regular");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getFontString(), "Arial|Regular");
        EXPECT_TRUE(d->isVisible());
        // This Select comes before the receiver below is set and before the events are cleared, so
        // whatever it posts is not counted.
        EXPECT_FALSE(send(d, d->getSelectButton(), irr::gui::EGET_BUTTON_CLICKED));
        std::string read;
        recorder.events.clear();
        recorder.onGuiEvent = [&](const irr::SEvent& e) {
            if (e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_OK &&
                e.GUIEvent.EventType != irr::gui::EGET_MESSAGEBOX_CANCEL)
                return false;
            auto* dialog = static_cast<CGuiVostrelFontDialog*>(e.GUIEvent.Caller);
            // The string is read before remove, while the dialog still exists.
            read = dialog->getFontString();
            dialog->remove();
            return true;
        };
        const std::size_t before = rootChildren();
        click(select ? d->getSelectButton() : d->getCancelButton());
        recorder.onGuiEvent = nullptr;
        // Exactly one OK or Cancel report per click, matching the button pressed.
        const auto results = recorder.ofTypes({irr::gui::EGET_MESSAGEBOX_OK, irr::gui::EGET_MESSAGEBOX_CANCEL});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].type, select ? irr::gui::EGET_MESSAGEBOX_OK : irr::gui::EGET_MESSAGEBOX_CANCEL);
        // Both Select and Cancel leave the string as set, since nothing was edited.
        EXPECT_EQ(read, "Arial|Regular");
        // The receiver's remove took the dialog off the root.
        EXPECT_EQ(rootChildren(), before - 1);
    }
}
