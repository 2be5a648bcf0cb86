#include "gui/widgets/CGuiVostrelButton.h"
#include "gui/tree/readAttributeOr.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

namespace vostrel
{
    namespace gui
    {
        CGuiVostrelButton::CGuiVostrelButton(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                             const irr::core::rect<irr::s32>& rectangle,
                                             font::IFontManager* newFontManager)
            : irr::gui::CGUIButton(env, parent, id, rectangle, false), IGuiCustomFontElement(newFontManager)
        {
            Type = toEngineType(ECGET_BUTTON);
        }

        CGuiVostrelButton::~CGuiVostrelButton() = default;

        void CGuiVostrelButton::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            if (chooseFont(font))
                setOverrideFont(font);
        }

        void CGuiVostrelButton::updateAbsolutePosition()
        {
            irr::gui::IGUIElement::updateAbsolutePosition();
            updateFont();
        }

        const irr::c8* CGuiVostrelButton::getTypeName() const { return getCustomGuiElementTypeName(ECGET_BUTTON); }

        void CGuiVostrelButton::serializeAttributes(irr::io::IAttributes* out,
                                                    irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUIButton::serializeAttributes(out, options);
            serializeFontAttributes(out, options);
        }

        // The new font shows at the next position update.
        void CGuiVostrelButton::deserializeAttributes(irr::io::IAttributes* in,
                                                      irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUIButton::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
        }
    }
}
