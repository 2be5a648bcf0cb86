#pragma once
#include <string>
#include <IGUIColorSelectDialog.h>
#include <SColor.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIScrollBar;
        class IGUITab;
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
        class CGuiVostrelEditBox;
        class CGuiVostrelStaticText;
        class CGuiVostrelWindow;

        // Composes an ARGB colour (type 38, "VostrelColorDialog"): a row of label, scroll bar
        // (0 to 255) and digits-only edit box per component, kept in step, and a preview. Covers
        // its parent with a modal window. Select posts EGET_MESSAGEBOX_OK and Cancel
        // EGET_MESSAGEBOX_CANCEL to the parent; the receiver reads getColor and removes it.
        // The engine's colour dialog interface has no result calls: getColor and getColorHSL
        // are this class's own, so callers hold a CGuiVostrelColorDialog.
        class CGuiVostrelColorDialog : public irr::gui::IGUIColorSelectDialog
        {
        public:
            CGuiVostrelColorDialog(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                   const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager,
                                   l10n::IL10n* l10n);
            ~CGuiVostrelColorDialog() override;

            bool OnEvent(const irr::SEvent& event) override;
            const irr::c8* getTypeName() const override;

            virtual irr::video::SColor getColor();
            // Always hue, saturation and luminance 0.
            virtual irr::video::SColorHSL getColorHSL();
            void setColor(const irr::video::SColor& newColour);

            // Row 0 alpha, 1 red, 2 green, 3 blue; null outside.
            irr::gui::IGUIScrollBar* getScrollBar(irr::u32 row) const
            {
                return row < 4 ? rows[row].scrollBar.get() : nullptr;
            }
            CGuiVostrelEditBox* getEditBox(irr::u32 row) const { return row < 4 ? rows[row].editBox.get() : nullptr; }
            irr::gui::IGUITab* getPreview() const { return preview.get(); }
            CGuiVostrelWindow* getWindow() const { return window.get(); }
            CGuiVostrelButton* getSelectButton() const { return selectButton.get(); }
            CGuiVostrelButton* getCancelButton() const { return cancelButton.get(); }

            // The low 8 bits of the number the leading decimal digits of the text spell, however
            // many there are (0 without a leading digit).
            static irr::u32 readComponent(const std::wstring& text);

        private:
            // Children of the window, each also held by the dialog.
            struct SRow
            {
                CHeld<irr::gui::IGUIScrollBar> scrollBar;
                CHeld<CGuiVostrelStaticText> label;
                CHeld<CGuiVostrelEditBox> editBox;
            };

            void syncComponent(const irr::gui::IGUIElement* changed);
            irr::u32 getComponent(irr::u32 row) const;
            void setComponent(irr::u32 row, irr::u32 value);

            SRow rows[4];
            // The window is the dialog's child, the others the window's; the dialog holds a
            // reference of its own to each.
            CHeld<irr::gui::IGUITab> preview;
            CHeld<CGuiVostrelWindow> window;
            CHeld<CGuiVostrelButton> selectButton;
            CHeld<CGuiVostrelButton> cancelButton;
            irr::video::SColor colour;
        };
    }
}
