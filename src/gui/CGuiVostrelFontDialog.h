#pragma once
#include <map>
#include <string>
#include <vector>
#include <IGUIElement.h>

namespace irr { namespace gui { class IGUIComboBox; class IGUIListBox; } }

namespace vostrel
{
    namespace font { class IFontManager; }
    namespace l10n { class IL10n; }

    namespace gui
    {
        class CGuiVostrelButton;
        class CGuiVostrelWindow;

        // Edits a font specification "Family|Style;Family|Style" (type 40, "VostrelFontDialog"):
        // the alternatives in a list, first on top, and a family and a style box filled from the
        // font manager's families to add new ones on top. Covers its parent with a modal window.
        // Select posts EGET_MESSAGEBOX_OK and Cancel EGET_MESSAGEBOX_CANCEL to the parent; the
        // receiver reads getFontString and removes the dialog.
        class CGuiVostrelFontDialog : public irr::gui::IGUIElement
        {
        public:
            CGuiVostrelFontDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager, l10n::IL10n* l10n);
            ~CGuiVostrelFontDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            const irr::c8* getTypeName() const override;

            void setFontString(const std::string& spec);
            const std::string& getFontString() const { return FontString; }

            CGuiVostrelWindow* getWindow() const { return Window; }
            CGuiVostrelButton* getSelectButton() const { return SelectButton; }
            CGuiVostrelButton* getCancelButton() const { return CancelButton; }
            CGuiVostrelButton* getRemoveButton() const { return RemoveButton; }
            CGuiVostrelButton* getAddButton() const { return AddButton; }
            irr::gui::IGUIComboBox* getFamilyBox() const { return FamilyBox; }
            irr::gui::IGUIComboBox* getStyleBox() const { return StyleBox; }
            irr::gui::IGUIListBox* getFontList() const { return FontList; }

        private:
            void updateFontString();
            void onFamilyChanged();
            void addAlternative();

            CGuiVostrelWindow* Window = nullptr;
            CGuiVostrelButton* SelectButton = nullptr;
            CGuiVostrelButton* CancelButton = nullptr;
            CGuiVostrelButton* RemoveButton = nullptr;
            CGuiVostrelButton* AddButton = nullptr;
            irr::gui::IGUIComboBox* FamilyBox = nullptr;
            irr::gui::IGUIComboBox* StyleBox = nullptr;
            irr::gui::IGUIListBox* FontList = nullptr;
            std::string FontString;
            font::IFontManager* FontManager;
            std::map<std::string, std::vector<std::string>> Families;
        };
    }
}
