#pragma once
#include "CGUIButton.h"
#include "gui/widgets/IGuiCustomFontElement.h"

namespace vostrel
{
    namespace gui
    {
        // The engine's button (type 33, "VostrelButton") drawing in its own font. Its text keeps a
        // margin to the raised frame: ButtonFrame pixels above and below, and a quarter of the
        // button's height (at least ButtonMinimumMargin pixels) left and right.
        class CGuiVostrelButton : public irr::gui::CGUIButton, public IGuiCustomFontElement
        {
        public:
            CGuiVostrelButton(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                              const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelButton() override;

            void updateFont() override;
            void updateAbsolutePosition() override;
            void setText(const wchar_t* text) override;
            // Where the text must fit: the button less its frame and margins.
            irr::core::dimension2d<irr::s32> getTextArea() const;

            static constexpr irr::s32 ButtonFrame = 2;
            static constexpr irr::s32 ButtonMinimumMargin = 4;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;
        };
    }
}
