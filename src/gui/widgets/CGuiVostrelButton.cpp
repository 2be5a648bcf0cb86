/*
 * Fits a button's text by changing its font. Whenever the text or the size changes, candidate
 * fonts are measured against the area left inside the frame and margins, and a fitting one becomes
 * the override font.
 */
#include "gui/widgets/CGuiVostrelButton.h"
#include <algorithm>
#include <IGUIFont.h>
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

        irr::core::dimension2d<irr::s32> CGuiVostrelButton::getTextArea() const
        {
            // Example: a 120x40 button has a margin of max(4, 10) = 10 and a text area of 120 - 24
            // = 96 by 40 - 4 = 36. At 12 pixels high the margin stays 4.
            const irr::s32 margin = std::max(ButtonMinimumMargin, AbsoluteRect.getHeight() / 4);
            return irr::core::dimension2d<irr::s32>(AbsoluteRect.getWidth() - 2 * (ButtonFrame + margin),
                                                    AbsoluteRect.getHeight() - 2 * ButtonFrame);
        }

        void CGuiVostrelButton::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            const irr::core::dimension2d<irr::s32> area = getTextArea();
            // The predicate measures the current text in each candidate. The font is set only when
            // chooseFittingFont reports a choice; otherwise the current font stays.
            if (chooseFittingFont(font, [this, &area](irr::gui::IGUIFont* candidate) {
                    return textOverflow(candidate->getDimension(Text.c_str()), area);
                }))
                setOverrideFont(font);
        }

        void CGuiVostrelButton::setText(const wchar_t* text)
        {
            irr::gui::CGUIButton::setText(text);
            // The new text may no longer fit the current font.
            updateFont();
        }

        void CGuiVostrelButton::updateAbsolutePosition()
        {
            irr::gui::IGUIElement::updateAbsolutePosition();
            // The text area follows the size, so the font is chosen again.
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
            // holdRectAttribute runs on the attributes before the base reads Rect from them.
            irr::gui::CGUIButton::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
        }
    }
}
