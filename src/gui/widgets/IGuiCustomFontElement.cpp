/*
 * Turns a font string and a percentage size into an override font for a derived widget, and keeps
 * a grabbed font manager for as long as the element lives. setCustomFont stores both values and
 * then calls the widget's updateFont. chooseFont and chooseFittingFont read the stored values
 * through getScaledFontSize. chooseFittingFont shrinks the size step by step while an overflow
 * ratio, such as the one textOverflow gives, stays above 1.
 */
#include "gui/widgets/IGuiCustomFontElement.h"
#include <algorithm>
#include <limits>
#include <IAttributes.h>
#include "font/IFontManager.h"

namespace vostrel
{
    namespace gui
    {
        // Example: a 200x20 text in a 100x40 area gives max(200/100, 20/40) = max(2, 0.5) = 2. A
        // zero or negative area side counts as 1.
        irr::f32 textOverflow(const irr::core::dimension2d<irr::u32>& textSize,
                              const irr::core::dimension2d<irr::s32>& area)
        {
            if (textSize.Width == 0 || textSize.Height == 0)
                return 0.0f;
            // An area of no pixels is far too small, not a division by zero.
            const irr::f32 w = static_cast<irr::f32>(std::max(area.Width, 1));
            const irr::f32 h = static_cast<irr::f32>(std::max(area.Height, 1));
            return std::max(static_cast<irr::f32>(textSize.Width) / w, static_cast<irr::f32>(textSize.Height) / h);
        }

        // share grabs the manager, so it outlives nothing this element holds. A null manager stays
        // null.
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
            // Example: base 20 and FontSize 90 give 1800 / 100 = 18. A smaller result is raised to
            // the readable minimum, and that includes results from a zero or negative percentage.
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
            // A font string without a manager returns false, and the caller leaves the widget's
            // font as it is.
            if (!fontManager)
                return false;
            font = fontManager->getFont(customFont, getScaledFontSize());
            return true;
        }

        bool
        IGuiCustomFontElement::chooseFittingFont(irr::gui::IGUIFont*& font,
                                                 const std::function<irr::f32(irr::gui::IGUIFont*)>& overflow) const
        {
            if (!chooseFont(font))
                return false;
            // Without an override font there is nothing to fit. The loop below also needs a
            // non-null font, because that proves a manager exists.
            if (font == nullptr)
                return true;
            irr::f32 tooLarge = overflow(font);
            irr::s32 size = getScaledFontSize();
            while (tooLarge > 1.0f && size > SmallestFittingFontSize)
            {
                // Glyph advances grow about linearly with the size: the proportional size is close,
                // and each further step is one pixel.
                const irr::s32 guess = static_cast<irr::s32>(static_cast<irr::f32>(size) / tooLarge);
                // Example: size 18 with overflow 1.5 gives guess 12, which is taken at once.
                // Overflow 1.05 gives 17, the same as size - 1. Overflow 10 gives 1, which is
                // raised to 6, and the loop then ends even if the text still overflows.
                size = std::max(SmallestFittingFontSize, std::min(size - 1, guess));
                irr::gui::IGUIFont* smaller = fontManager->getFont(customFont, size);
                // If the manager has no font at the smaller size, the last font found is kept,
                // even though it still overflows.
                if (smaller == nullptr)
                    break;
                font = smaller;
                tooLarge = overflow(font);
            }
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
            // A missing CustomFont falls back to the skin's font, and a missing FontSize keeps its
            // value. Unlike setCustomFont, nothing here calls updateFont.
            customFont = in->existsAttribute("CustomFont") ? in->getAttributeAsString("CustomFont").c_str() : "";
            if (in->existsAttribute("FontSize"))
                fontSize = in->getAttributeAsInt("FontSize");
        }
    }
}
