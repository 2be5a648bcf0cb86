#pragma once
#include <map>
#include <string>
#include "gui/widgets/CGuiVostrelWindow.h"

namespace irr
{
    namespace gui
    {
        class IGUIButton;
        class IGUIScrollBar;
        class IGUIStaticText;
    }
}

namespace vostrel
{
    namespace gui
    {
        // A modal form the caller fills: named rows of a label and an element the caller made,
        // lined up in one column, then Ok and Cancel. Ok posts EGET_MESSAGEBOX_OK and Cancel
        // EGET_MESSAGEBOX_CANCEL to the parent (the modal screen); the receiver reads the elements
        // and removes the dialog. Texts are shown as given. The dialog can be dragged, and its
        // close button closes it as the engine window's does (EGET_ELEMENT_CLOSED).
        class CGuiVostrelDataDialog : public CGuiVostrelWindow
        {
        public:
            CGuiVostrelDataDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager);
            ~CGuiVostrelDataDialog() override;

            bool OnEvent(const irr::SEvent& event) override;

            // Adopts the element as a child; returns the y of the next row. A name already used
            // logs a warning and the new row takes its place (the old one stays in the dialog).
            irr::u32 addEntry(const std::string& name, irr::gui::IGUIElement* element, const std::wstring& label,
                              const irr::core::dimension2du& size);
            // Null for a name without a row.
            irr::gui::IGUIElement* getEntryValue(const std::string& name) const;
            // Adds the button row, centres the dialog and returns the Ok button.
            irr::gui::IGUIButton* createButtons(const std::wstring& okText, const std::wstring& cancelText);

            irr::gui::IGUIButton* getOkButton() const { return okButton; }
            irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
            irr::s32 getUnit() const { return static_cast<irr::s32>(unit); }
            // The bar that scrolls the rows when they do not fit the screen (null until then).
            irr::gui::IGUIScrollBar* getScrollBar() const { return scrollBar; }

        private:
            struct SEntry
            {
                irr::core::dimension2du size;
                irr::core::rect<irr::s32> elementRect;
                irr::core::rect<irr::s32> labelRect;
                std::wstring labelText;
                // Children of the dialog, which keeps them (not grabbed here).
                irr::gui::IGUIStaticText* label = nullptr;
                irr::gui::IGUIElement* element = nullptr;
            };

            // Holds the dialog's size to its parent's (the screen) and, when the rows are then
            // taller than the room between the title and the buttons, shows the scroll bar.
            void fitToParent();
            // Places the rows for the scroll bar's position; rows outside the room are hidden.
            void placeRows();

            std::map<std::string, SEntry> entries;
            // The bar and the buttons are children of the dialog, which keeps them (not grabbed
            // here).
            irr::gui::IGUIScrollBar* scrollBar = nullptr;
            irr::s32 nextX = 0;
            irr::s32 nextY = 0;
            irr::core::dimension2du labelSize;
            irr::core::dimension2du elementSize;
            irr::u32 unit = 0;
            irr::gui::IGUIButton* okButton = nullptr;
            irr::gui::IGUIButton* cancelButton = nullptr;
        };
    }
}
