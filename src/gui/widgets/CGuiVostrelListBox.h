/*
 * Declares a list box that joins the engine's override-font list box to the custom font element,
 * so that font updates follow position updates.
 */
#pragma once
#include "gui/widgets/CGUIOverrideFontListBox.h"
#include "gui/widgets/IGuiCustomFontElement.h"

namespace vostrel
{
    namespace gui
    {
        // The engine's list box (type 35, "VostrelListBox"), on the engine list box with an override font drawing in its own font.
        class CGuiVostrelListBox : public irr::gui::CGUIOverrideFontListBox, public IGuiCustomFontElement
        {
        public:
            CGuiVostrelListBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                               const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelListBox() override;

            // Sets the override font from chooseFont; updateAbsolutePosition calls it.
            void updateFont() override;
            void updateAbsolutePosition() override;
            const irr::c8* getTypeName() const override;
            // Writes the list box's attributes and then the font attributes; deserializeAttributes
            // reads them in the same order.
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;
        };
    }
}
