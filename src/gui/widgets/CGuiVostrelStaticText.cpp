/*
 * Wraps the engine's static text so that it reports the custom type. After every change of text,
 * wrapping, position or loaded attributes, it picks a font from the font manager by testing each
 * candidate against the element's size.
 */
#include "gui/widgets/CGuiVostrelStaticText.h"
#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include "gui/tree/readAttributeOr.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

namespace vostrel
{
    namespace gui
    {
        CGuiVostrelStaticText::CGuiVostrelStaticText(const wchar_t* text, bool border, bool background,
                                                     irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                     irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                                     font::IFontManager* newFontManager)
            : irr::gui::CGUIStaticText(text, border, env, parent, id, rectangle, background),
              IGuiCustomFontElement(newFontManager)
        {
            // Overrides the type the engine constructor set, so it matches getTypeName.
            Type = toEngineType(ECGET_STATIC_TEXT);
        }

        CGuiVostrelStaticText::~CGuiVostrelStaticText() = default;

        void CGuiVostrelStaticText::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            irr::core::dimension2d<irr::s32> area = AbsoluteRect.getSize();
            // With a border, the available width shrinks by the skin's horizontal text distance;
            // the height stays as it is.
            if (isDrawBorderEnabled() && Environment != nullptr && Environment->getSkin() != nullptr)
                area.Width -= Environment->getSkin()->getSize(irr::gui::EGDS_TEXT_DISTANCE_X);
            // The engine breaks a wrapped text anew for each font: the text is measured as it
            // will be drawn.
            if (chooseFittingFont(font, [this, &area](irr::gui::IGUIFont* candidate) {
                    setOverrideFont(candidate);
                    return textOverflow(irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(getTextWidth()),
                                                                         static_cast<irr::u32>(getTextHeight())),
                                        area);
                }))
                setOverrideFont(font);
        }

        void CGuiVostrelStaticText::setText(const wchar_t* text)
        {
            irr::gui::CGUIStaticText::setText(text);
            // Runs after the base stores the text, so the measurement uses the new text.
            updateFont();
        }

        void CGuiVostrelStaticText::setWordWrap(bool enable)
        {
            irr::gui::CGUIStaticText::setWordWrap(enable);
            // Wrapping changes the text's measured size, so the font is chosen again.
            updateFont();
        }

        void CGuiVostrelStaticText::updateAbsolutePosition()
        {
            irr::gui::CGUIStaticText::updateAbsolutePosition();
            updateFont();
        }

        const irr::c8* CGuiVostrelStaticText::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_STATIC_TEXT);
        }

        void CGuiVostrelStaticText::serializeAttributes(irr::io::IAttributes* out,
                                                        irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUIStaticText::serializeAttributes(out, options);
            serializeFontAttributes(out, options);
        }

        void CGuiVostrelStaticText::deserializeAttributes(irr::io::IAttributes* in,
                                                          irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUIStaticText::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
            // Chooses the font at once, so the text and font read from the file take effect before
            // the next position update.
            updateFont();
        }
    }
}
