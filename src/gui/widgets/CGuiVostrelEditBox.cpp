#include "gui/widgets/CGuiVostrelEditBox.h"
#include <algorithm>
#include <IAttributes.h>
#include "gui/tree/readAttributeOr.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

namespace vostrel
{
    namespace gui
    {
        CGuiVostrelEditBox::CGuiVostrelEditBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                               irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                               font::IFontManager* newFontManager)
            : irr::gui::CGUIEditBox(L"", true, env, parent, id, rectangle),
              IGuiCustomFontElement(newFontManager), alwaysAllowedKeys{
                                                         irr::KEY_LEFT,   irr::KEY_RIGHT,  irr::KEY_UP,
                                                         irr::KEY_DOWN,   irr::KEY_DELETE, irr::KEY_RETURN,
                                                         irr::KEY_ESCAPE, irr::KEY_TAB,    irr::KEY_BACK}
        {
            Type = toEngineType(ECGET_EDIT_BOX);
        }

        CGuiVostrelEditBox::~CGuiVostrelEditBox() = default;

        bool CGuiVostrelEditBox::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType == irr::EET_KEY_INPUT_EVENT && !validChars.empty())
            {
                const bool validChar =
                    event.KeyInput.Char != 0 && validChars.find(event.KeyInput.Char) != std::wstring::npos;
                const bool allowedKey = std::find(alwaysAllowedKeys.begin(), alwaysAllowedKeys.end(),
                                                  event.KeyInput.Key) != alwaysAllowedKeys.end();
                if (!validChar && !allowedKey)
                    return false;
            }
            return irr::gui::CGUIEditBox::OnEvent(event);
        }

        void CGuiVostrelEditBox::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            if (chooseFont(font))
                setOverrideFont(font);
        }

        void CGuiVostrelEditBox::updateAbsolutePosition()
        {
            irr::gui::CGUIEditBox::updateAbsolutePosition();
            updateFont();
        }

        const irr::c8* CGuiVostrelEditBox::getTypeName() const { return getCustomGuiElementTypeName(ECGET_EDIT_BOX); }

        void CGuiVostrelEditBox::serializeAttributes(irr::io::IAttributes* out,
                                                     irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUIEditBox::serializeAttributes(out, options);
            serializeFontAttributes(out, options);
            if (out)
                out->addString("ValidChars", validChars.c_str());
        }

        // The new font shows at the next position update.
        void CGuiVostrelEditBox::deserializeAttributes(irr::io::IAttributes* in,
                                                       irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUIEditBox::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
            validChars =
                in && in->existsAttribute("ValidChars") ? in->getAttributeAsStringW("ValidChars").c_str() : L"";
        }
    }
}
