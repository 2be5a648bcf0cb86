#pragma once
#include <map>
#include <string>
#include <vector>
#include <IReferenceCounted.h>
#include <irrTypes.h>

namespace irr
{
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace font
    {
        // The smallest pixel size of a text whose size follows the window (the skin font, the
        // widgets' fonts in percent of the base size): below it people cannot read it. The window
        // formula alone gives 5 pixels at 640 x 480.
        constexpr irr::s32 MinimumReadableFontSize = 12;

        // Turns a font string ("Family|Style;Family|Style", alternatives tried from
        // left to right) and a pixel size into an engine font, and keeps every font it made.
        class IFontManager : public irr::IReferenceCounted
        {
        public:
            virtual ~IFontManager() = default;

            // The font stays owned by the manager; a caller that keeps it grabs it.
            virtual irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) = 0;
            // Adds a font file of the program's own when it can be read and opened.
            virtual void addFont(const std::string& file) = 0;
            // Drops every font made so far.
            virtual void clearFonts() = 0;
            // Every family name with the style names found for it.
            virtual std::map<std::string, std::vector<std::string>> getFontFamilies() = 0;
            // Makes the texture of one glyph page of the fonts made so far that has glyphs waiting
            // and no texture yet (a font's pages get theirs when it first draws otherwise); false
            // when no such page is left. For the steps between frames.
            virtual bool makeNextPageTexture() { return false; }

            virtual irr::s32 getDefaultSize() { return defaultSize; }
            // Stores 95 percent of the given size (truncated) and returns the stored value.
            virtual irr::s32 setDefaultSize(irr::s32 size)
            {
                defaultSize = size * 95 / 100;
                return defaultSize;
            }

        protected:
            irr::s32 defaultSize = 18;
        };
    }
}
