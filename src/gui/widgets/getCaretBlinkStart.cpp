#include "gui/widgets/getCaretBlinkStart.h"
#include "CGUIEditBox.h"
#include "gui/widgets/CGuiVostrelEditBox.h"
#include "helpers/ECustomGuiElementType.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // The engine keeps the start of the blink in a protected member of its edit box; a
            // member pointer taken through a derived class reads it on any edit box.
            struct SCaretBlinkStartReader : irr::gui::CGUIEditBox
            {
                static irr::u32 of(const irr::gui::CGUIEditBox& box)
                {
                    return box.*(&SCaretBlinkStartReader::BlinkStartTime);
                }
            };
        }

        bool getCaretBlinkStart(const irr::gui::IGUIElement* element, irr::u32& start)
        {
            if (element == nullptr)
                return false;
            if (element->getType() == irr::gui::EGUIET_EDIT_BOX)
                start = SCaretBlinkStartReader::of(*static_cast<const irr::gui::CGUIEditBox*>(element));
            else if (element->getType() == toEngineType(ECGET_EDIT_BOX))
                start = SCaretBlinkStartReader::of(*static_cast<const CGuiVostrelEditBox*>(element));
            else
                return false;
            return true;
        }
    }
}
