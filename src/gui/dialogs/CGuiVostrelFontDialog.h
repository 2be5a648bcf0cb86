#pragma once
#include <map>
#include <string>
#include <vector>
#include <IGUIElement.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIComboBox;
        class IGUIListBox;
    }
}

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }
    namespace l10n
    {
        class IL10n;
    }

    namespace gui
    {
        class CGuiVostrelButton;
        class CGuiVostrelWindow;

        // Edits a font string "Family|Style;Family|Style" (type 40, "VostrelFontDialog"):
        // the alternatives in a list, first on top, and a family and a style box filled from the
        // font manager's families to add new ones on top. Covers its parent with a modal window.
        // Select posts EGET_MESSAGEBOX_OK and Cancel EGET_MESSAGEBOX_CANCEL to the parent; the
        // receiver reads getFontString and removes the dialog.
        class CGuiVostrelFontDialog : public irr::gui::IGUIElement
        {
        public:
            CGuiVostrelFontDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager,
                                  l10n::IL10n* l10n);
            ~CGuiVostrelFontDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            const irr::c8* getTypeName() const override;

            void setFontString(const std::string& spec);
            const std::string& getFontString() const { return fontString; }

            CGuiVostrelWindow* getWindow() const { return window.get(); }
            CGuiVostrelButton* getSelectButton() const { return selectButton.get(); }
            CGuiVostrelButton* getCancelButton() const { return cancelButton.get(); }
            CGuiVostrelButton* getRemoveButton() const { return removeButton.get(); }
            CGuiVostrelButton* getAddButton() const { return addButton.get(); }
            irr::gui::IGUIComboBox* getFamilyBox() const { return familyBox.get(); }
            irr::gui::IGUIComboBox* getStyleBox() const { return styleBox.get(); }
            irr::gui::IGUIListBox* getFontList() const { return fontList.get(); }

        private:
            void updateFontString();
            void onFamilyChanged();
            void addAlternative();

            // The window is the dialog's child, the others the window's; the dialog holds a
            // reference of its own to each.
            CHeld<CGuiVostrelWindow> window;
            CHeld<CGuiVostrelButton> selectButton;
            CHeld<CGuiVostrelButton> cancelButton;
            CHeld<CGuiVostrelButton> removeButton;
            CHeld<CGuiVostrelButton> addButton;
            CHeld<irr::gui::IGUIComboBox> familyBox;
            CHeld<irr::gui::IGUIComboBox> styleBox;
            CHeld<irr::gui::IGUIListBox> fontList;
            std::string fontString;
            font::IFontManager* fontManager;
            std::map<std::string, std::vector<std::string>> families;
        };
    }
}
