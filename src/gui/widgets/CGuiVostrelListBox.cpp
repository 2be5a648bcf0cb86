/*
 * Wraps the engine's override-font list box so that it reports the custom list-box type and
 * chooses its font again from the font manager each time its absolute position is updated. Its
 * font attributes are written and read after the list box's own attributes.
 */
#include "gui/widgets/CGuiVostrelListBox.h"
#include "gui/widgets/getCustomGuiElementTypes.h"

namespace vostrel
{
    namespace gui
    {
        CGuiVostrelListBox::CGuiVostrelListBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                               irr::s32 id, const irr::core::rect<irr::s32>& rectangle,
                                               font::IFontManager* newFontManager)
            : irr::gui::CGUIOverrideFontListBox(env, parent, id, rectangle, true, false, false),
              IGuiCustomFontElement(newFontManager)
        {
            // Replaces the type the base constructor set, so getType matches the custom type that
            // getTypeName names.
            Type = toEngineType(ECGET_LIST_BOX);
        }

        CGuiVostrelListBox::~CGuiVostrelListBox() = default;

        void CGuiVostrelListBox::updateFont()
        {
            irr::gui::IGUIFont* font = nullptr;
            // When chooseFont yields no font, the override font in use stays as it was.
            if (chooseFont(font))
                setOverrideFont(font);
        }

        void CGuiVostrelListBox::updateAbsolutePosition()
        {
            irr::gui::CGUIOverrideFontListBox::updateAbsolutePosition();
            // Runs after the base update, so the position is current when the font is chosen.
            updateFont();
        }

        const irr::c8* CGuiVostrelListBox::getTypeName() const { return getCustomGuiElementTypeName(ECGET_LIST_BOX); }

        void CGuiVostrelListBox::serializeAttributes(irr::io::IAttributes* out,
                                                     irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUIOverrideFontListBox::serializeAttributes(out, options);
            serializeFontAttributes(out, options);
        }

        // The new font shows at the next position update.
        void CGuiVostrelListBox::deserializeAttributes(irr::io::IAttributes* in,
                                                       irr::io::SAttributeReadWriteOptions* options)
        {
            irr::gui::CGUIOverrideFontListBox::deserializeAttributes(in, options);
            deserializeFontAttributes(in, options);
        }
    }
}
