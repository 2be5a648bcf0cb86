#pragma once
#include <functional>
#include <string>
#include <dimension2d.h>
#include <irrTypes.h>
#include "helpers/CHeld.h"

namespace irr
{
    namespace io
    {
        class IAttributes;
        struct SAttributeReadWriteOptions;
    }
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }

    namespace gui
    {
        // The smallest pixel size a widget's text takes to fit its box: below the readable size,
        // but whole, where the box is too small for the text at that size.
        constexpr irr::s32 SmallestFittingFontSize = 6;

        // How many times too large a text of textSize is for area (the larger of the two axes'
        // ratios; at most 1 when it fits, and 0 for an empty text). An empty area fits nothing.
        irr::f32 textOverflow(const irr::core::dimension2d<irr::u32>& textSize,
                              const irr::core::dimension2d<irr::s32>& area);

        // The mix-in of the widgets that draw in a font of their own: a font string
        // ("CustomFont"; empty = the skin's font) and a size in percent of the font manager's
        // base size ("FontSize"). The widgets apply it again on every position update and every
        // new text; a text that does not fit its box in that size is drawn in the largest
        // smaller size of the same font in which it does (it is never cut).
        class IGuiCustomFontElement
        {
        public:
            // Grabs the font manager when there is one.
            explicit IGuiCustomFontElement(font::IFontManager* newFontManager);
            IGuiCustomFontElement(const IGuiCustomFontElement&) = delete;
            IGuiCustomFontElement& operator=(const IGuiCustomFontElement&) = delete;

            // Applies the font choice to the widget.
            virtual void updateFont() = 0;
            virtual ~IGuiCustomFontElement();

            // The font manager's base size x FontSize / 100 (truncated), at least
            // font::MinimumReadableFontSize; 0 without a font manager.
            irr::s32 getScaledFontSize() const;
            // Sets both, then updateFont.
            void setCustomFont(const std::string& spec, irr::s32 newFontSize);
            const std::string& getCustomFont() const { return customFont; }
            irr::s32 getFontSize() const { return fontSize; }
            font::IFontManager* getFontManager() const { return fontManager.get(); }

            // "CustomFont" and "FontSize" (a missing "CustomFont" reads as empty, a missing
            // "FontSize" keeps the current value).
            void serializeFontAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const;
            void deserializeFontAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options);

        protected:
            // The font for the widget's override font: null for an empty font string, or when
            // the manager has none. False when nothing is to change (a font string but no manager).
            bool chooseFont(irr::gui::IGUIFont*& font) const;
            // As chooseFont, then smaller sizes while the text does not fit: overflow(font) is how
            // many times too large the text is in font for its box (at most 1 when it fits). Stops
            // at SmallestFittingFontSize, with that size.
            bool chooseFittingFont(irr::gui::IGUIFont*& font,
                                   const std::function<irr::f32(irr::gui::IGUIFont*)>& overflow) const;

            CHeld<font::IFontManager> fontManager;
            std::string customFont;
            irr::s32 fontSize = 90;
        };
    }
}
