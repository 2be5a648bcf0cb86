#pragma once
#include "CGUIButton.h"
#include "gui/widgets/IGuiCustomFontElement.h"

namespace vostrel
{
    namespace gui
    {
        // The engine's button (type 33, "VostrelButton") drawing in its own font.
        class CGuiVostrelButton : public irr::gui::CGUIButton, public IGuiCustomFontElement
        {
        public:
            CGuiVostrelButton(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                              const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelButton() override;

            void updateFont() override;
            void updateAbsolutePosition() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;
        };
    }
}
