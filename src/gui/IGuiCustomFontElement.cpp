/*
 * Holds a custom font specification and a size percentage for a GUI element, and grabs the font
 * manager for as long as the element lives. The font is the specification at the manager's default
 * size scaled by the percentage. setCustomFont stores both values and then calls updateFont. The
 * attribute methods save and load the same two values under "CustomFont" and "FontSize".
 */
#include "gui/IGuiCustomFontElement.h"
#include <limits>
#include <IAttributes.h>
#include "font/IFontManager.h"

namespace vostrel
{
    namespace gui
    {
        IGuiCustomFontElement::IGuiCustomFontElement(font::IFontManager* fontManager) : FontManager(fontManager)
        {
            if (FontManager)
                FontManager->grab();
        }

        IGuiCustomFontElement::~IGuiCustomFontElement()
        {
            if (FontManager)
                FontManager->drop();
        }

        irr::s32 IGuiCustomFontElement::getScaledFontSize() const
        {
            // Without a font manager the base size is zero, so the scaled size is zero.
            const irr::s32 base = FontManager ? FontManager->getDefaultSize() : 0;
            // In 64 bits: a percentage read from a GUI file may be anything.
            const long long scaled = static_cast<long long>(base) * FontSize / 100;
            // Example: base 20 and FontSize 150 give 3000 / 100 = 30. Division truncates, so 20 at
            // 33 gives 6. Results beyond the s32 range are clamped to its ends.
            if (scaled > std::numeric_limits<irr::s32>::max())
                return std::numeric_limits<irr::s32>::max();
            if (scaled < std::numeric_limits<irr::s32>::min())
                return std::numeric_limits<irr::s32>::min();
            return static_cast<irr::s32>(scaled);
        }

        void IGuiCustomFontElement::setCustomFont(const std::string& spec, irr::s32 fontSize)
        {
            customFont = spec;
            FontSize = fontSize;
            updateFont();
        }

        bool IGuiCustomFontElement::chooseFont(irr::gui::IGUIFont*& font) const
        {
            font = nullptr;
            // An empty specification reports success with a null font. A specification with no
            // manager to load it reports failure. The return value tells the two cases apart.
            if (customFont.empty())
                return true;
            if (!FontManager)
                return false;
            font = FontManager->getFont(customFont, getScaledFontSize());
            return true;
        }

        void IGuiCustomFontElement::serializeFontAttributes(irr::io::IAttributes* out,
                                                            irr::io::SAttributeReadWriteOptions*) const
        {
            if (!out)
                return;
            out->addString("CustomFont", customFont.c_str());
            out->addInt("FontSize", FontSize);
        }

        void IGuiCustomFontElement::deserializeFontAttributes(irr::io::IAttributes* in,
                                                              irr::io::SAttributeReadWriteOptions*)
        {
            if (!in)
                return;
            // A missing CustomFont attribute clears the specification, but a missing FontSize
            // keeps the current percentage.
            customFont = in->existsAttribute("CustomFont") ? in->getAttributeAsString("CustomFont").c_str() : "";
            if (in->existsAttribute("FontSize"))
                FontSize = in->getAttributeAsInt("FontSize");
        }
    }
}
