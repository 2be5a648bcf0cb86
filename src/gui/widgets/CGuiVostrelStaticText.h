#pragma once
#include "CGUIStaticText.h"
#include "gui/widgets/IGuiCustomFontElement.h"

namespace vostrel
{
    namespace gui
    {
        // The engine's static text drawing in its own font (type 32, "VostrelStaticText"). Its text,
        // on one line or wrapped, fits the element (inside the border's text distance).
        class CGuiVostrelStaticText : public irr::gui::CGUIStaticText, public IGuiCustomFontElement
        {
        public:
            CGuiVostrelStaticText(const wchar_t* text, bool border, bool background, irr::gui::IGUIEnvironment* env,
                                  irr::gui::IGUIElement* parent, irr::s32 id,
                                  const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelStaticText() override;

            void updateFont() override;
            void updateAbsolutePosition() override;
            void setText(const wchar_t* text) override;
            void setWordWrap(bool enable) override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;
        };
    }
}
