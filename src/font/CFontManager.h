#pragma once
#include <map>
#include <string>
#include <vector>
#include "font/IFontManager.h"
#include "font/SFontFile.h"
#include "helpers/CHeld.h"

namespace irr
{
    class ILogger;
    namespace gui
    {
        class CGUITTFont;
        class IGUIEnvironment;
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace font
    {
        // The font manager: the TrueType files of the system font folder (scanned once, with its
        // sub-folders) and of the program, and every font made from them, cached by
        // "alternative|size" for the manager's whole life.
        class CFontManager : public IFontManager
        {
        public:
            // Scans the system font folder (getFontFolder).
            CFontManager(irr::gui::IGUIEnvironment* env, irr::ILogger* logger);
            // Scans the given folder instead (an empty text scans nothing).
            CFontManager(irr::gui::IGUIEnvironment* env, irr::ILogger* logger, const std::string& fontFolder);
            ~CFontManager() override;

            // Null for a size of 0 or below; sizes above the font's maximum are made at the maximum.
            irr::gui::IGUIFont* getFont(const std::string& spec, irr::s32 size) override;
            void addFont(const std::string& file) override;
            void clearFonts() override;
            std::map<std::string, std::vector<std::string>> getFontFamilies() override;

            // The file of the first alternative with an exact match in the system fonts; "" without one.
            std::string findSystemFontFile(const std::string& spec) const;

            const std::vector<SFontFile>& getSystemFonts() const { return systemFonts; }
            const std::vector<SFontFile>& getProgramFonts() const { return programFonts; }
            // The faces every font made here falls back on, in this order, for a character its own
            // face lacks (paths in the font folder; a missing file is left out): DejaVu Sans
            // (Latin, Greek, Cyrillic, U+FFFD; Debian "fonts-dejavu-core") and WenQuanYi Micro Hei
            // (CJK; "fonts-wqy-microhei").
            static const std::vector<std::string>& getFallbackFiles();
            // The fonts' own pages, in cache order; not the fallbacks', which draw only what their
            // fonts lack.
            bool makeNextPageTexture() override;
            // The cache keys in order, and whether each holds a font.
            std::vector<std::pair<std::string, bool>> getCacheEntries() const;

        private:
            void scanSystemFonts();
            void scanFolder(const std::string& folder, void* library, int depth);
            const SFontFile* findFont(const std::string& family, const std::string& style) const;
            // Gives the font its fallbacks of the same size (made once per file and size).
            void addFallbacks(irr::gui::IGUIFont* font, irr::s32 size);

            std::vector<SFontFile> systemFonts;
            std::vector<SFontFile> programFonts;
            // One reference each (null where the font could not be made).
            std::map<std::string, CHeld<irr::gui::IGUIFont>> fontCache;
            // "file|size" to the fallback font made for it (null when it could not be made).
            std::map<std::string, CHeld<irr::gui::CGUITTFont>> fallbackCache;
            irr::gui::IGUIEnvironment* env;
            irr::ILogger* logger;
            std::string fontFolder;
        };
    }
}
