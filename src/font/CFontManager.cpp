/*
 * Keeps lists of TrueType faces by family and style name, and hands out cached engine fonts built
 * from them. At construction scanSystemFonts walks the font folder and its sub-folders through the
 * engine file system, reading each ".ttf" face's family and style names with FreeType. addFont
 * adds program files to a second list, which findFont searches first. getFont resolves a spec of
 * "family|style" alternatives separated by ';' to a file and builds a CGUITTFont of the requested
 * size. It caches the font under "alternative|size" and attaches the shared fallback fonts of the
 * same size. clearFonts and the destructor drop both caches, and makeNextPageTexture uploads
 * pending glyph images, one page per call.
 */
#include "font/CFontManager.h"
#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <IFileList.h>
#include <IFileSystem.h>
#include <IGUIEnvironment.h>
#include <IReadFile.h>
#include <ILogger.h>
#include "font/CGUITTFont.h"
#include "font/CGUITTGlyphPage.h"
#include "helpers/PlatformHelpers.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace font
    {
        namespace
        {
            // Nested font folders deeper than this are not scanned (a guard against link loops).
            constexpr int MaxFolderDepth = 8;

            // There must be at least one character before the extension: ".ttf" alone is rejected
            // and "a.ttf" is accepted. The test is case-sensitive, so ".TTF" and ".ttc" names are
            // not listed.
            bool isFontFileName(const std::string& name)
            {
                return name.size() >= 5 && name.compare(name.size() - 4, 4, ".ttf") == 0;
            }

            // The whole file, or empty.
            std::vector<FT_Byte> readWhole(irr::io::IFileSystem* fs, const std::string& path)
            {
                std::vector<FT_Byte> bytes;
                // adopt takes over the reference that createAndOpenFile returns and drops it when
                // the holder goes out of scope.
                const CHeld<irr::io::IReadFile> file = adopt(fs->createAndOpenFile(path.c_str()));
                if (!file)
                    return bytes;
                const long size = file->getSize();
                if (size > 0)
                {
                    bytes.resize(static_cast<size_t>(size));
                    const irr::s32 got = file->read(bytes.data(), static_cast<irr::u32>(size));
                    // A short read trims the buffer to the bytes that arrived. A result of 0 or
                    // less leaves it empty, which addFont treats as no font.
                    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
                }
                return bytes;
            }
        }

        const std::vector<std::string>& CFontManager::getFallbackFiles()
        {
            // A function-local static, built on the first call. Every caller gets the same vector
            // in the same order, and the paths are relative to the font folder; addFallbacks joins
            // them to it.
            static const std::vector<std::string> files = {"truetype/dejavu/DejaVuSans.ttf",
                                                           "truetype/wqy/wqy-microhei.ttc"};
            return files;
        }

        // Delegates with the platform's font folder, so the scan is in the three-argument
        // constructor only.
        CFontManager::CFontManager(irr::gui::IGUIEnvironment* environment, irr::ILogger* log)
            : CFontManager(environment, log, getFontFolder())
        {}

        CFontManager::CFontManager(irr::gui::IGUIEnvironment* environment, irr::ILogger* log, const std::string& folder)
            : env(environment), logger(log), fontFolder(folder)
        {
            // The scan runs once, here. Files added to the folder later are not seen by this
            // manager.
            scanSystemFonts();
        }

        // Both caches are emptied before the members go; the fonts in fontCache go first, then the
        // fallbacks.
        CFontManager::~CFontManager() { clearFonts(); }

        void CFontManager::scanSystemFonts()
        {
            // Clearing first makes a repeated scan replace the list rather than append to it.
            systemFonts.clear();
            irr::io::IFileSystem* fs = env ? env->getFileSystem() : nullptr;
            if (!fs)
                return;
            // A FreeType library used only to read names. It is separate from the shared one of
            // CGUITTFont and is released at the end of this scan.
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) != 0)
                return;
            // A copy: the engine hands out a reference to its own, changing, working directory.
            const irr::io::path remembered = fs->getWorkingDirectory();
            // scanFolder changes the working directory as it descends, so the directory copied
            // above is restored after it, however the scan ended.
            if (!fontFolder.empty())
                scanFolder(fontFolder, &library, 0);
            fs->changeWorkingDirectoryTo(remembered);
            FT_Done_FreeType(library);
        }

        void CFontManager::scanFolder(const std::string& folder, void* libraryHandle, int depth)
        {
            // The font folder is depth 0. Folders down to MaxFolderDepth (8) levels below it are
            // entered; a folder at depth 9 is skipped.
            irr::io::IFileSystem* fs = env->getFileSystem();
            // A folder that cannot be entered is skipped: listing would list the folder we are in.
            if (depth > MaxFolderDepth || !fs->changeWorkingDirectoryTo(folder.c_str()))
                return;
            // The list is of the working directory just entered, which is why the change of
            // directory has to succeed first.
            const CHeld<irr::io::IFileList> list = adopt(fs->createFileList());
            if (!list)
                return;
            struct SEntry
            {
                std::string name;
                bool folder;
            };
            std::vector<SEntry> entries;
            for (irr::u32 i = 0; i < list->getFileCount(); ++i)
            {
                const std::string name = list->getFileName(i).c_str();
                // The dot entries would recurse into the same folder or its parent.
                if (name.empty() || name == "." || name == "..")
                    continue;
                entries.push_back({name, list->isDirectory(i)});
            }
            // Entries are sorted by name, so the order of systemFonts does not depend on the file
            // system's listing order. That order decides which of two equal family/style entries
            // findFont meets first.
            std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) { return a.name < b.name; });

            // The library is passed as void* so that FreeType types stay out of the header. The
            // caller passes the address of an FT_Library.
            FT_Library library = *static_cast<FT_Library*>(libraryHandle);
            // Example: folder "fonts" and entry "truetype" give "fonts/truetype". A folder that
            // already ends in '/' does not get a second one.
            const std::string prefix = folder.back() == '/' ? folder : folder + "/";
            for (const SEntry& entry : entries)
            {
                const std::string path = prefix + entry.name;
                if (entry.folder)
                {
                    // This level's entries were read before the loop, so a sub-folder scan, which
                    // leaves the working directory inside it, does not change what this level goes
                    // through.
                    scanFolder(path, libraryHandle, depth + 1);
                    continue;
                }
                if (!isFontFileName(entry.name))
                    continue;
                // Only the names are read: FreeType maps the file and reads the tables it needs.
                FT_Face face = nullptr;
                // Each face is opened by absolute path and closed again at once. Only face index 0
                // of a file is read.
                if (FT_New_Face(library, fs->getAbsolutePath(path.c_str()).c_str(), 0, &face) == 0)
                {
                    // Missing names become empty strings. Such a face can only be found by a spec
                    // with an empty family or style.
                    systemFonts.emplace_back(face->family_name ? face->family_name : "",
                                             face->style_name ? face->style_name : "", path);
                    FT_Done_Face(face);
                }
                else if (logger)
                    logger->log(("Failed to load font \"" + entry.name + "\".").c_str(), irr::ELL_WARNING);
            }
        }

        const SFontFile* CFontManager::findFont(const std::string& family, const std::string& style) const
        {
            // Program fonts are searched before system fonts, so a program font with the same
            // family and style as a system font wins. Names must match exactly, case included.
            for (const SFontFile& entry : programFonts)
                if (entry.family == family && entry.style == style)
                    return &entry;
            for (const SFontFile& entry : systemFonts)
                if (entry.family == family && entry.style == style)
                    return &entry;
            return nullptr;
        }

        irr::gui::IGUIFont* CFontManager::getFont(const std::string& spec, irr::s32 size)
        {
            // A size of 0 or below has no font (as u32 it would become a huge pixel size).
            if (size <= 0)
                return nullptr;
            // A request above MaximumSize is made, and cached, at MaximumSize, so all such
            // requests share one cache entry.
            if (size > static_cast<irr::s32>(irr::gui::CGUITTFont::MaximumSize))
                size = static_cast<irr::s32>(irr::gui::CGUITTFont::MaximumSize);
            // Example: spec "Sans|Bold;Serif|Book" at size 20 tries the key "Sans|Bold|20" and
            // then "Serif|Book|20", and returns the first that is cached or matches a known face.
            for (const std::string& alternative : splitString(spec, ';'))
            {
                const std::string key = alternative + "|" + std::to_string(size);
                auto cached = fontCache.find(key);
                // A key once cached is answered from the cache, also when it holds null, and no
                // further alternative is tried.
                if (cached != fontCache.end())
                    return cached->second.get();
                const std::vector<std::string> names = splitString(alternative, '|');
                // An alternative needs exactly one '|': "Sans" on its own or "A|B|C" is skipped.
                if (names.size() != 2)
                    continue;
                const SFontFile* match = findFont(names[0], names[1]);
                if (!match)
                    continue;
                CHeld<irr::gui::IGUIFont> font;
                // Without an environment the key is still cached, holding null.
                if (env)
                    font = adopt<irr::gui::IGUIFont>(
                        irr::gui::CGUITTFont::create(env->getVideoDriver(), env->getFileSystem(), match->file.c_str(),
                                                     static_cast<irr::u32>(size), true, true, 0.0f, logger));
                irr::gui::IGUIFont* made = font.get();
                // The cache takes over the reference. The returned pointer is borrowed and stays
                // valid until clearFonts or the manager's end.
                fontCache[key] = std::move(font);
                // addFallbacks gets null when the font could not be made, and returns at once.
                addFallbacks(made, size);
                return made;
            }
            return nullptr;
        }

        void CFontManager::addFallbacks(irr::gui::IGUIFont* font, irr::s32 size)
        {
            // Every font in fontCache comes from CGUITTFont::create in getFont, which makes this
            // downcast hold.
            irr::gui::CGUITTFont* ttFont = static_cast<irr::gui::CGUITTFont*>(font);
            irr::io::IFileSystem* fs = env ? env->getFileSystem() : nullptr;
            if (!ttFont || !fs || fontFolder.empty())
                return;
            const std::string prefix = fontFolder.back() == '/' ? fontFolder : fontFolder + "/";
            for (const std::string& name : getFallbackFiles())
            {
                const std::string file = prefix + name;
                // A font is not given itself as a fallback: a fallback whose full path equals the
                // font's file name is skipped.
                if (file == ttFont->getFileName().c_str())
                    continue;
                const std::string key = file + "|" + std::to_string(size);
                auto cached = fallbackCache.find(key);
                if (cached == fallbackCache.end())
                {
                    CHeld<irr::gui::CGUITTFont> made;
                    // A fallback draws only what its fonts lack: its glyphs are made as they are
                    // asked for, none at its start.
                    if (fs->existFile(file.c_str()))
                        made = adopt(irr::gui::CGUITTFont::create(env->getVideoDriver(), fs, file.c_str(),
                                                                  static_cast<irr::u32>(size), true, true, 0.0f, logger,
                                                                  false));
                    // A missing file or a failed load is cached as null too, so the existence
                    // check and the load run only once per file and size.
                    cached = fallbackCache.emplace(key, std::move(made)).first;
                }
                // Fonts of the same size share one fallback object. addFallback ignores a fallback
                // the font already has.
                if (cached->second)
                    ttFont->addFallback(cached->second.get());
            }
        }

        void CFontManager::addFont(const std::string& file)
        {
            irr::io::IFileSystem* fs = env ? env->getFileSystem() : nullptr;
            if (!fs || !fs->existFile(file.c_str()))
                return;
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) != 0)
                return;
            // Unlike the scan, the whole file is read into memory. The face is closed below while
            // the bytes still exist.
            std::vector<FT_Byte> bytes = readWhole(fs, file);
            if (!bytes.empty())
            {
                FT_Face face = nullptr;
                if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0)
                {
                    const std::string family = face->family_name ? face->family_name : "";
                    const std::string style = face->style_name ? face->style_name : "";
                    if (logger)
                        logger->log(("Information of font \"" + family + "\" (style " + style + ") stored.").c_str(),
                                    irr::ELL_INFORMATION);
                    // There is no duplicate check: adding the same file twice lists it twice, and
                    // findFont returns the first entry.
                    programFonts.emplace_back(family, style, file);
                    FT_Done_Face(face);
                }
                else if (logger)
                    logger->log(("Failed to load font \"" + file + "\".").c_str(), irr::ELL_WARNING);
            }
            FT_Done_FreeType(library);
        }

        void CFontManager::clearFonts()
        {
            // Each out of its cache before it goes, in key order.
            while (!fontCache.empty())
            {
                auto first = fontCache.begin();
                // The font is moved out and its entry erased before the holder lets it go at the
                // end of the iteration.
                const CHeld<irr::gui::IGUIFont> font = std::move(first->second);
                fontCache.erase(first);
            }
            // The main fonts are released first, then the fallbacks they referred to, so each
            // fallback's last cache reference goes in this second loop.
            while (!fallbackCache.empty())
            {
                auto first = fallbackCache.begin();
                const CHeld<irr::gui::CGUITTFont> font = std::move(first->second);
                fallbackCache.erase(first);
            }
        }

        std::map<std::string, std::vector<std::string>> CFontManager::getFontFamilies()
        {
            std::map<std::string, std::vector<std::string>> families;
            // Families from both lists are merged. A style found in both lists, or twice, appears
            // more than once in its family's vector, and std::map orders the families by name.
            for (const SFontFile& entry : programFonts)
                families[entry.family].push_back(entry.style);
            for (const SFontFile& entry : systemFonts)
                families[entry.family].push_back(entry.style);
            return families;
        }

        std::string CFontManager::findSystemFontFile(const std::string& spec) const
        {
            for (const std::string& alternative : splitString(spec, ';'))
            {
                const std::vector<std::string> names = splitString(alternative, '|');
                if (names.size() != 2)
                    continue;
                // Only system fonts are searched here; findFont also looks at program fonts, and
                // looks at them first.
                for (const SFontFile& entry : systemFonts)
                    if (entry.family == names[0] && entry.style == names[1])
                        return entry.file;
            }
            // Empty when no alternative matches or every alternative is malformed.
            return "";
        }

        bool CFontManager::makeNextPageTexture()
        {
            // Handles one page per call, so a caller can spread texture uploads over several
            // frames. Returns false once no cached font has a page that lacks a texture and has
            // pending images.
            for (const auto& entry : fontCache)
            {
                const auto* font = static_cast<const irr::gui::CGUITTFont*>(entry.second.get());
                // Null cache entries stop the inner loop at once through its condition.
                for (irr::u32 i = 0; font != nullptr && i < font->getPageCount(); ++i)
                {
                    irr::gui::CGUITTGlyphPage* page = font->getPage(i);
                    if (page->getTexture() == nullptr && page->getPendingCount() > 0)
                    {
                        page->uploadPendingImages();
                        return true;
                    }
                }
            }
            return false;
        }

        std::vector<std::pair<std::string, bool>> CFontManager::getCacheEntries() const
        {
            std::vector<std::pair<std::string, bool>> entries;
            for (const auto& entry : fontCache)
                entries.emplace_back(entry.first, entry.second != nullptr);
            return entries;
        }
    }
}
