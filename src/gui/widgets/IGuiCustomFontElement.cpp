#include "gui/widgets/IGuiCustomFontElement.h"
#include <limits>
#include <IAttributes.h>
#include "font/IFontManager.h"

namespace vostrel
{
    namespace gui
    {
        IGuiCustomFontElement::IGuiCustomFontElement(font::IFontManager* newFontManager)
            : fontManager(share(newFontManager))
        {}

        IGuiCustomFontElement::~IGuiCustomFontElement() = default;

        irr::s32 IGuiCustomFontElement::getScaledFontSize() const
        {
            if (!fontManager)
                return 0;
            const irr::s32 base = fontManager->getDefaultSize();
            // In 64 bits: a percentage read from a GUI file may be anything.
            const long long scaled = static_cast<long long>(base) * fontSize / 100;
            if (scaled < font::MinimumReadableFontSize)
                return font::MinimumReadableFontSize;
            if (scaled > std::numeric_limits<irr::s32>::max())
                return std::numeric_limits<irr::s32>::max();
            return static_cast<irr::s32>(scaled);
        }

        void IGuiCustomFontElement::setCustomFont(const std::string& spec, irr::s32 newFontSize)
        {
            customFont = spec;
            fontSize = newFontSize;
            updateFont();
        }

        bool IGuiCustomFontElement::chooseFont(irr::gui::IGUIFont*& font) const
        {
            font = nullptr;
            if (customFont.empty())
                return true;
            if (!fontManager)
                return false;
            font = fontManager->getFont(customFont, getScaledFontSize());
            return true;
        }

        void IGuiCustomFontElement::serializeFontAttributes(irr::io::IAttributes* out,
                                                            irr::io::SAttributeReadWriteOptions*) const
        {
            if (!out)
                return;
            out->addString("CustomFont", customFont.c_str());
            out->addInt("FontSize", fontSize);
        }

        void IGuiCustomFontElement::deserializeFontAttributes(irr::io::IAttributes* in,
                                                              irr::io::SAttributeReadWriteOptions*)
        {
            if (!in)
                return;
            customFont = in->existsAttribute("CustomFont") ? in->getAttributeAsString("CustomFont").c_str() : "";
            if (in->existsAttribute("FontSize"))
                fontSize = in->getAttributeAsInt("FontSize");
        }
    }
}
