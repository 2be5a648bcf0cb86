/*
 * A TrueType GUI font on FreeType. Faces are opened once per file path into a process-wide map
 * shared by all fonts, while each font keeps its own pixel size, glyph slots and texture pages.
 * lookupGlyph rasterizes glyphs lazily into pages, and characterGlyph memoizes which font (this
 * one or a fallback) and which glyph index draws each character. layoutLine turns one line into
 * placed glyphs: it reorders the line with FriBidi when it may need it, then kerns it and stacks
 * combining marks. getDimension, getCharacterSpans, getCharacterFromPos and draw all build on
 * layoutLine. draw gathers positions per page for this font and its fallbacks, uploads pending
 * images and batches outlines before fills. The FreeType library is made by the first create and
 * released by the destructor that leaves the face map empty.
 */
#include "font/CGUITTFont.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <ILogger.h>
#include <IReadFile.h>
#include <IFileArchive.h>
#include <IFileList.h>
#include <IFileSystem.h>
#include <IVideoDriver.h>
#include <irrMap.h>
#include "font/CGUITTGlyphPage.h"
#include "font/SGUITTFace.h"
#include "helpers/isCombiningMark.h"
#include <fribidi.h>

namespace irr
{
    namespace gui
    {
        namespace
        {
            // Process-wide FreeType state: one library for all fonts, and one face per file path.
            // Fonts of different sizes from the same file share one FT_Face.
            struct SSharedFreeType
            {
                FT_Library library = nullptr;
                bool initialized = false;
                // Raw pointers: the fonts' sharedFace holders count the references, and the map
                // entry itself holds none.
                core::map<io::path, SGUITTFace*> faces;
            };

            SSharedFreeType& shared()
            {
                // A function-local static, built on first use, so it does not depend on the order
                // of static initialization.
                static SSharedFreeType state;
                return state;
            }

            // The bidirectional controls, the zero-width joiners and spaces, and the zero-width
            // no-break space (the filler FriBidi leaves behind a joined ligature): they take no
            // room and draw nothing.
            bool isZeroWidthControl(wchar_t c)
            {
                return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                       c == 0xFEFF;
            }

            // Everything below the Hebrew block is left to right or neutral, and stays in its
            // order in a line of its own: such a line needs no reordering.
            bool mayNeedReordering(const wchar_t* units, u32 length)
            {
                // Example: a plain Latin line checks every unit and returns false; a line with one
                // Hebrew or Arabic letter returns true at that letter.
                for (u32 i = 0; i < length; ++i)
                    if (static_cast<u32>(units[i]) >= 0x0590)
                        return true;
                return false;
            }
        }

        // Null before the first create and after the last shared face is gone.
        FT_Library CGUITTFont::getLibrary() { return shared().initialized ? shared().library : nullptr; }
        bool CGUITTFont::isLibraryInitialized() { return shared().initialized; }
        u32 CGUITTFont::getFaceCacheSize() { return shared().faces.size(); }

        CGUITTFont* CGUITTFont::create(video::IVideoDriver* driver, io::IFileSystem* fs, const io::path& file, u32 size,
                                       bool antialias, bool transparency, f32 outline, ILogger* logger,
                                       bool preloadBasicLatin)
        {
            if (!driver)
                return nullptr;
            // A negative pixel size converted to u32 lands above this; FreeType would clamp it to
            // 65535 pixels and every layout built on the font would break.
            if (size == 0 || size > 0x7FFFFFFFu || file.size() == 0)
                return nullptr;
            // The clamp comes after the range check, so sizes above MaximumSize are made at
            // MaximumSize rather than refused.
            if (size > MaximumSize)
                size = MaximumSize;
            SSharedFreeType& ft = shared();
            if (!ft.initialized)
            {
                // The first font makes the shared library here. It is kept until a destructor
                // finds the face map empty.
                if (FT_Init_FreeType(&ft.library) != 0)
                    return nullptr;
                ft.initialized = true;
                if (logger)
                    logger->log("CGUITTFont", "Freetype got initialized", ELL_INFORMATION);
            }
            // The font is held until load succeeds. On failure the holder drops the only reference
            // and the font is destroyed.
            vostrel::CHeld<CGUITTFont> font = vostrel::adopt(new CGUITTFont(driver, fs));
            font->logger = logger;
            if (!font->load(file, size, antialias, transparency, outline, preloadBasicLatin))
                return nullptr;
            // release hands the creator's reference to the caller, who must drop it.
            return font.release();
        }

        CGUITTFont::CGUITTFont(video::IVideoDriver* newDriver, io::IFileSystem* fs)
            : monochrome(false), transparency(true), hinting(false), autoHinting(false), outlineThickness(0.0f),
              outlineColor(255, 255, 255, 255), size(0), textHeight(0), lineHeight(0), batchLoadSize(1),
              maxPageSize(0, 0), driver(newDriver), fileSystem(fs), logger(nullptr), face(nullptr), fontMetrics(),
              loadFlags(0), globalKerningWidth(0), globalKerningHeight(0)
        {
            refreshLoadFlags();
        }

        CGUITTFont::~CGUITTFont()
        {
            // Drops this font's references to its fallbacks; a fallback held nowhere else is
            // destroyed here.
            fallbacks.clear();
            // resetGlyphs also destroys this font's pages.
            resetGlyphs();
            glyphs.clear();
            glyphCount = 0;
            SSharedFreeType& ft = shared();
            if (!sharedFace)
                return;
            // The map entry is removed only when it points at this font's face and this font holds
            // the last reference. Other fonts of the same file keep finding it.
            core::map<io::path, SGUITTFace*>::Node* node = ft.faces.find(fileName);
            if (node && node->getValue() == sharedFace.get())
            {
                if (sharedFace->getReferenceCount() == 1)
                    ft.faces.remove(fileName);
            }
            // Drops this font's reference. If it was the last one, the face is destroyed, and the
            // map no longer points at it.
            sharedFace.reset();
            // The library is released only when no font's face is left in the map.
            if (ft.faces.size() == 0 && ft.initialized)
            {
                FT_Done_FreeType(ft.library);
                ft.library = nullptr;
                ft.initialized = false;
                if (logger)
                    logger->log("CGUITTFont", "Freetype got released", ELL_INFORMATION);
            }
        }

        void CGUITTFont::logInfo(const c8* hint) const
        {
            if (logger)
                logger->log("CGUITTFont", hint, ELL_INFORMATION);
        }

        namespace
        {
            // Whether one of the file system's archives holds the file (which it then opens
            // before any file on disk).
            bool isInAnArchive(io::IFileSystem* fs, const io::path& file)
            {
                // Archives without a file list are passed over; findFile gives -1 for a name that
                // is not in the list.
                for (u32 i = 0; i < fs->getFileArchiveCount(); ++i)
                {
                    io::IFileArchive* archive = fs->getFileArchive(i);
                    const io::IFileList* list = archive != nullptr ? archive->getFileList() : nullptr;
                    if (list != nullptr && list->findFile(file) >= 0)
                        return true;
                }
                return false;
            }
        }

        // Fills the font for a file and size. It takes the face from the shared map, or opens and
        // registers it, then sets the pixel size, resets the glyph slots and measures the text and
        // line heights. Returns false when no face can be had.
        bool CGUITTFont::load(const io::path& file, u32 newSize, bool antialias, bool newTransparency, f32 outline,
                              bool preloadBasicLatin)
        {
            if (!driver || newSize == 0 || file.size() == 0)
                return false;
            size = newSize;
            fileName = file;
            monochrome = !antialias;
            transparency = newTransparency;
            outlineThickness = outline;
            // The load flags depend on monochrome, so they are rebuilt after it is set.
            refreshLoadFlags();

            if (logger)
            {
                std::string text = "Creating new font: ";
                text += file.c_str();
                text += " " + std::to_string(newSize) + "pt ";
                text += antialias ? "+antialias " : "-antialias ";
                text += newTransparency ? "+transparency" : "-transparency";
                logInfo(text.c_str());
            }

            SSharedFreeType& ft = shared();
            core::map<io::path, SGUITTFace*>::Node* node = ft.faces.find(file);
            if (node)
            {
                // Another font has already opened this file: its face is shared, with a reference
                // grabbed.
                sharedFace = vostrel::share(node->getValue());
            }
            else
            {
                vostrel::CHeld<SGUITTFace> loadedFace = vostrel::adopt(new SGUITTFace());
                // The face is registered before it is opened; on failure it is removed again
                // below.
                ft.faces.insert(file, loadedFace.get());
                bool opened = false;
                // There are three ways to open a face. A file on disk outside every archive is
                // opened by absolute path. Anything else the file system can open, such as an
                // archive entry, is read into memory. Without a file system, FreeType opens the
                // path as given.
                if (fileSystem && !isInAnArchive(fileSystem, file) && fileSystem->existFile(file))
                {
                    // A file on disk: FreeType maps it and reads only the tables it needs (a large
                    // fallback face costs next to nothing until a glyph is drawn from it).
                    opened =
                        FT_New_Face(ft.library, fileSystem->getAbsolutePath(file).c_str(), 0, &loadedFace->face) == 0;
                    if (!opened)
                    {
                        loadedFace->face = nullptr;
                        logInfo("FT_New_Face failed.");
                    }
                }
                else if (fileSystem)
                {
                    vostrel::CHeld<io::IReadFile> in = vostrel::adopt(fileSystem->createAndOpenFile(file));
                    if (!in)
                    {
                        if (logger)
                            logger->log("CGUITTFont - failed to open the file.", file.c_str(), ELL_INFORMATION);
                    }
                    else
                    {
                        const long length = in->getSize();
                        if (length > 0)
                        {
                            // The bytes live in the shared face, because FreeType reads a memory
                            // face from them for as long as the face is open.
                            loadedFace->fileBytes.reset(new FT_Byte[length]);
                            loadedFace->fileSize = in->read(loadedFace->fileBytes.get(), static_cast<u32>(length));
                        }
                        // The file is closed before FreeType parses it; the bytes are already in
                        // memory.
                        in.reset();
                        // The fileSize check turns an empty file or a failed read into a failed
                        // open.
                        opened = loadedFace->fileSize > 0 &&
                                 FT_New_Memory_Face(ft.library, loadedFace->fileBytes.get(), loadedFace->fileSize, 0,
                                                    &loadedFace->face) == 0;
                        if (!opened)
                        {
                            loadedFace->face = nullptr;
                            logInfo("FT_New_Memory_Face failed.");
                        }
                    }
                }
                else
                {
                    opened = FT_New_Face(ft.library, file.c_str(), 0, &loadedFace->face) == 0;
                    if (!opened)
                    {
                        loadedFace->face = nullptr;
                        logInfo("FT_New_Face failed.");
                    }
                }
                if (!opened)
                {
                    // The half-made face leaves the map before its holder destroys it, so no font
                    // can find a dangling entry.
                    ft.faces.remove(file);
                    loadedFace.reset();
                    return false;
                }
                sharedFace = std::move(loadedFace);
            }

            // The face is shared, so its pixel size is the one set by whichever font of this file
            // set it last.
            face = sharedFace->face;
            if (!face)
            {
                logInfo("Got a face but TTface is suddenly 0.");
                return false;
            }

            // A height of 0 makes the height equal to the width. The metrics are copied at once,
            // because another font of the same file may change the face's size later.
            FT_Set_Pixel_Sizes(face, size, 0);
            fontMetrics = face->size->metrics;

            // A new file or size invalidates every glyph slot and the character cache.
            glyphs.clear();
            forgetCharacterGlyphs();
            // Glyph indices run from 1 to num_glyphs. Index 0, the notdef glyph, is kept apart in
            // notdefGlyph.
            glyphCount = face->num_glyphs > 0 ? static_cast<u32>(face->num_glyphs) : 0;

            if (preloadBasicLatin)
            {
                // With a batch of 127 centred on code 0, lookupGlyph rasterizes the glyphs of
                // codes 0 to 126 in one go. The batch then goes back to one glyph per lookup.
                batchLoadSize = 127;
                lookupGlyph(0);
                batchLoadSize = 1;
            }

            textHeight = 0;
            // getCharacterHeight is the ascender plus how far the ink reaches below the baseline,
            // so characters that reach below it decide the text height; one pixel is added to
            // each.
            for (wchar_t c : {L'g', L'j', L'_'})
            {
                const u32 h = getCharacterHeight(c) + 1;
                if (h > textHeight)
                    textHeight = h;
            }
            // The metrics are 26.6 fixed point, hence the division by 64. Example: ascender 1216
            // and height 1472 give a line height of 23 pixels, raised to the text height when that
            // is larger.
            const FT_Pos tall = fontMetrics.ascender > fontMetrics.height ? fontMetrics.ascender : fontMetrics.height;
            lineHeight = static_cast<u32>(tall / 64);
            if (textHeight > lineHeight)
                lineHeight = textHeight;
            return true;
        }

        void CGUITTFont::refreshLoadFlags()
        {
            // Hinting and auto-hinting are switched off unless setHinting turns them on.
            loadFlags = FT_LOAD_RENDER;
            if (!hinting)
                loadFlags |= FT_LOAD_NO_HINTING;
            if (!autoHinting)
                loadFlags |= FT_LOAD_NO_AUTOHINT;
            if (monochrome)
                loadFlags |= FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO | FT_RENDER_MODE_MONO;
        }

        void CGUITTFont::resetGlyphs()
        {
            // Slots keep their entries but lose their images. characterGlyph's cache then misses
            // on them, and they are rasterized again with the new flags on the next lookup.
            for (auto& glyph : glyphs)
                glyph.second.clear();
            notdefGlyph.clear();
            // The pages are destroyed, and the images they held with them.
            pages.clear();
            refreshLoadFlags();
        }

        void CGUITTFont::setTransparent(bool flag)
        {
            if (flag != transparency)
            {
                transparency = flag;
                resetGlyphs();
            }
        }

        void CGUITTFont::setMonochrome(bool flag)
        {
            if (flag != monochrome)
            {
                monochrome = flag;
                resetGlyphs();
            }
        }

        void CGUITTFont::setHinting(bool newHinting, bool newAutoHinting)
        {
            if (newHinting != hinting || newAutoHinting != autoHinting)
            {
                hinting = newHinting;
                autoHinting = newAutoHinting;
                resetGlyphs();
            }
        }

        void CGUITTFont::setOutlineThickness(f32 thickness)
        {
            // A change of one float step either way counts as no change: the new thickness is
            // stored, but the glyphs are not rebuilt.
            const bool same = thickness == outlineThickness ||
                              thickness == std::nextafter(outlineThickness, HUGE_VALF) ||
                              thickness == std::nextafter(outlineThickness, -HUGE_VALF);
            outlineThickness = thickness;
            if (!same)
                resetGlyphs();
        }

        video::ITexture* CGUITTFont::getPageTexture(u32 n) const
        {
            // Null for a page number past the last page.
            return n < pages.size() ? pages[n]->getTexture() : nullptr;
        }

        SGUITTGlyph* CGUITTFont::glyphSlot(u32 index) const
        {
            // Index 0 and indices beyond the face have no slot. operator[] creates the slot on
            // first access.
            return index >= 1 && index <= glyphCount ? &glyphs[index] : nullptr;
        }

        const SGUITTGlyph* CGUITTFont::getGlyph(u32 index) const
        {
            if (index < 1 || index > glyphCount)
                return nullptr;
            // A glyph never looked up has no slot yet: it reads as not loaded.
            static const SGUITTGlyph notLoaded;
            // find, unlike glyphSlot, adds no slot.
            const auto found = glyphs.find(index);
            return found != glyphs.end() ? &found->second : &notLoaded;
        }

        u32 CGUITTFont::lookupGlyph(wchar_t c) const
        {
            if (!face)
                return 0;
            // Rasterizing changes the slots and the pages, so this const lookup works through a
            // non-const self.
            CGUITTFont* self = const_cast<CGUITTFont*>(this);
            const u32 code = static_cast<u32>(c);
            const u32 index = FT_Get_Char_Index(face, code);
            // A glyph that is already rasterized, or that was tried and failed, is not rasterized
            // again.
            if (const SGUITTGlyph* glyph = glyphSlot(index))
                if (glyph->hasImages() || glyph->failed)
                    return index;
            const u32 batch = batchLoadSize;
            // Example: batch 127 and code 100 cover codes 37 to 163. With the default batch of 1
            // only the code itself is covered. The u64 keeps first plus batch from wrapping.
            const u64 first = batch / 2 < code ? code - batch / 2 : 0;
            for (u64 n = first; n < first + batch; ++n)
            {
                const u32 i = FT_Get_Char_Index(face, static_cast<FT_ULong>(n));
                SGUITTGlyph* glyph = glyphSlot(i);
                // Codes without a glyph give index 0, which has no slot and is skipped.
                if (glyph != nullptr && !glyph->hasImages())
                    glyph->rasterize(self, i, face, size, outlineThickness, loadFlags);
            }
            return index;
        }

        void CGUITTFont::addFallback(CGUITTFont* fallback)
        {
            // Null, this font itself and a fallback already added are ignored.
            if (!fallback || fallback == this ||
                std::any_of(fallbacks.begin(), fallbacks.end(),
                            [fallback](const vostrel::CHeld<CGUITTFont>& held) { return held.get() == fallback; }))
                return;
            fallbacks.push_back(vostrel::share(fallback));
            // Cached characters may now be drawn by the new fallback, so the character cache is
            // emptied.
            forgetCharacterGlyphs();
        }

        const CGUITTFont* CGUITTFont::findGlyphFont(wchar_t c, u32& glyphIndex) const
        {
            const SCharacterGlyph found = characterGlyph(c);
            glyphIndex = found.index;
            return found.owner;
        }

        CGUITTFont::SCharacterGlyph CGUITTFont::characterGlyph(wchar_t c) const
        {
            const u32 code = static_cast<u32>(c);
            // A fixed-size, direct-mapped cache: two codes CharacterSlots apart share a slot and
            // evict each other.
            if (characterGlyphs.empty())
                characterGlyphs.resize(CharacterSlots);
            SCharacterGlyph& slot = characterGlyphs[code % CharacterSlots];
            // A hit needs the same code and a glyph that has images or has failed. A slot whose
            // glyph resetGlyphs cleared is looked up again.
            if (slot.owner != nullptr && slot.code == code && slot.glyph != nullptr &&
                (slot.glyph->hasImages() || slot.glyph->failed))
                return slot;
            SCharacterGlyph found;
            found.code = code;
            // ownIndex is this face's index even when a fallback draws the character; kerning uses
            // it.
            found.ownIndex = lookupGlyph(c);
            found.owner = findGlyphFontInFaces(c, found.index);
            // The owner is never null here, since findGlyphFontInFaces returns this font or a
            // fallback on every path.
            found.glyph = found.owner->getDrawnGlyph(found.index);
            slot = found;
            return found;
        }

        void CGUITTFont::forgetCharacterGlyphs() { characterGlyphs.clear(); }

        void CGUITTFont::setInvisibleCharacters(const wchar_t* s)
        {
            // Null clears the set. The set decides which characters may go to fallbacks, so the
            // cache is emptied.
            invisible = s ? s : L"";
            forgetCharacterGlyphs();
        }

        const CGUITTFont* CGUITTFont::findGlyphFontInFaces(wchar_t c, u32& glyphIndex) const
        {
            glyphIndex = lookupGlyph(c);
            // This font's own face wins. Codes below 0x20 and invisible characters never go to a
            // fallback, and get index 0 when the face lacks them.
            if (glyphIndex != 0 || !face || static_cast<u32>(c) < 0x20 || isInvisible(c))
                return this;
            // There are two rounds: the character itself, then U+FFFD. Example: a character found
            // nowhere, with U+FFFD in this face, draws this face's replacement glyph; with U+FFFD
            // only in a fallback, it draws that fallback's.
            for (wchar_t wanted : {c, static_cast<wchar_t>(0xFFFD)})
            {
                if (wanted != c)
                {
                    glyphIndex = lookupGlyph(wanted);
                    if (glyphIndex != 0)
                        return this;
                }
                // Fallbacks are tried in the order they were added, and the first whose face has
                // the code wins.
                for (u32 i = 0; i < fallbacks.size(); ++i)
                {
                    const CGUITTFont* fallback = fallbacks[i].get();
                    if (fallback->face && FT_Get_Char_Index(fallback->face, static_cast<FT_ULong>(wanted)) != 0)
                    {
                        glyphIndex = fallback->lookupGlyph(wanted);
                        return fallback;
                    }
                }
            }
            // Neither the character nor U+FFFD is found anywhere: this font's notdef glyph (index
            // 0) is drawn.
            glyphIndex = 0;
            return this;
        }

        const SGUITTGlyph* CGUITTFont::getDrawnGlyph(u32 index) const
        {
            if (index != 0)
                return getGlyph(index);
            if (!face)
                return nullptr;
            // The notdef glyph is rasterized only once. A failure is remembered, and nothing is
            // drawn for it after that.
            if (!notdefGlyph.hasImages() && !notdefGlyph.failed)
                notdefGlyph.rasterize(const_cast<CGUITTFont*>(this), 0, face, size, outlineThickness, loadFlags);
            return notdefGlyph.hasImages() ? &notdefGlyph : nullptr;
        }

        u32 CGUITTFont::getCharacterWidth(wchar_t c) const { return widthOf(characterGlyph(c).glyph, c); }

        u32 CGUITTFont::widthOf(const SGUITTGlyph* glyph, wchar_t c) const
        {
            if (glyph != nullptr)
            {
                // Takes the wider of the fill and outline advances and converts 26.6 to pixels; an
                // advance of 640 gives 10.
                const FT_Pos fill = glyph->fill.page ? glyph->fill.advance.x : 0;
                const FT_Pos outline = glyph->outline.page ? glyph->outline.advance.x : 0;
                const FT_Pos wide = fill > outline ? fill : outline;
                return wide > 0 ? static_cast<u32>(wide / 64) : 0;
            }
            const FT_Pos ascender = fontMetrics.ascender > 0 ? fontMetrics.ascender : 0;
            // Without a glyph, the width is estimated from the ascender: half of it for codes
            // below 0x2000, all of it for higher codes. Example: an ascender of 1024 (16 pixels)
            // gives 8 or 16.
            return static_cast<u32>(static_cast<u32>(c) < 0x2000 ? ascender / 128 : ascender / 64);
        }

        u32 CGUITTFont::getCharacterHeight(wchar_t c) const
        {
            const s32 ascender = static_cast<s32>(fontMetrics.ascender / 64);
            if (const SGUITTGlyph* glyph = characterGlyph(c).glyph)
            {
                // offset.Y is the top of the ink above the baseline, so the height minus the
                // offset is how far the ink reaches below it. Example: ascender 15, and a glyph 14
                // high with its top at 10, give 15 + 4 = 19.
                const s32 fill = glyph->fill.page ? glyph->fill.sourceRect.getHeight() - glyph->fill.offset.Y : 0;
                const s32 outline =
                    glyph->outline.page ? glyph->outline.sourceRect.getHeight() - glyph->outline.offset.Y : 0;
                const s32 height = ascender + (fill > outline ? fill : outline);
                return height > 0 ? static_cast<u32>(height) : 0;
            }
            const FT_Pos a = fontMetrics.ascender > 0 ? fontMetrics.ascender : 0;
            return static_cast<u32>(static_cast<u32>(c) < 0x2000 ? a / 128 : a / 64);
        }

        core::dimension2du CGUITTFont::getCharacterDimension(wchar_t c) const
        {
            return core::dimension2du(getCharacterWidth(c), getCharacterHeight(c));
        }

        core::vector2di CGUITTFont::getPairKerning(wchar_t letter, wchar_t previous) const
        {
            if (!face || letter == 0 || previous == 0)
                return core::vector2di(0, 0);
            // Pairs are looked up by this face's own indices, so a pair drawn by a fallback gets
            // only the global kerning.
            const u32 left = characterGlyph(previous).ownIndex;
            const u32 right = characterGlyph(letter).ownIndex;
            return core::vector2di(globalKerningWidth, globalKerningHeight) + faceKerning(left, right);
        }

        core::vector2di CGUITTFont::faceKerning(u32 left, u32 right) const
        {
            // Pairs are only kerned within this face (a glyph from a fallback has no pair here).
            if (!face || !FT_HAS_KERNING(face) || left == 0 || right == 0)
                return core::vector2di(0, 0);
            if (kernedPairs.empty())
                kernedPairs.resize(KerningSlots);
            // The key holds both indices, and a small hash picks the slot. Each slot keeps only
            // its latest pair.
            const u64 pair = (static_cast<u64>(left) << 32) | right;
            SKernedPair& slot = kernedPairs[(left * 31u + right) % KerningSlots];
            if (slot.pair == pair)
                return slot.kerning;
            // The face's size is that of the font of this file that used it last.
            FT_Set_Pixel_Sizes(face, 0, size);
            FT_Vector delta = {0, 0};
            FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta);
            // Values of scalable faces are divided by 64 to pixels; others are used as FreeType
            // returns them.
            if (FT_IS_SCALABLE(face))
            {
                delta.x /= 64;
                delta.y /= 64;
            }
            slot.pair = pair;
            slot.kerning = core::vector2di(static_cast<s32>(delta.x), static_cast<s32>(delta.y));
            return slot.kerning;
        }

        s32 CGUITTFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
        {
            // Without a face only the global width is returned. With a face, a missing letter
            // gives 0.
            if (!face)
                return globalKerningWidth;
            if (thisLetter && previousLetter)
                return getPairKerning(*thisLetter, *previousLetter).X;
            return 0;
        }

        u32 CGUITTFont::lineBreakLength(const wchar_t* text, u32 i)
        {
            // Example: "\r\n" is one break of length 2, and a lone '\r' or '\n' is one of length
            // 1. Reading the unit after '\r' stays within the string, since a terminator follows.
            if (text[i] == L'\r')
                return text[i + 1] == L'\n' ? 2 : 1;
            return text[i] == L'\n' ? 1 : 0;
        }

        // An empty set matches nothing, without a search.
        bool CGUITTFont::isInvisible(wchar_t c) const { return invisible.size() != 0 && invisible.findFirst(c) >= 0; }

        s32 CGUITTFont::layoutLine(const wchar_t* units, u32 length, std::vector<SPlacedGlyph>& out) const
        {
            out.clear();
            if (length == 0)
                return 0;
            // The visual order from GNU FriBidi. The line runs left to right, as the program's
            // languages do: a right-to-left name at the start of a sentence stays at its start
            // ("<name> wins the game"), drawn right to left within its own run. Brackets in
            // right-to-left runs are mirrored, Arabic is shaped, and a combining mark stays after
            // its base.
            SBidiBuffers& bidi = bidiBuffers;
            std::vector<FriBidiChar>& visual = bidi.visual;
            std::vector<FriBidiStrIndex>& toLogical = bidi.toLogical;
            std::vector<FriBidiLevel>& levels = bidi.levels;
            bool reordered = false;
            // Lines with nothing at or above U+0590 skip FriBidi and keep their logical order.
            if (mayNeedReordering(units, length))
            {
                bidi.logical.assign(units, units + length);
                visual.resize(length);
                toLogical.resize(length);
                levels.resize(length);
                FriBidiParType direction = FRIBIDI_PAR_LTR;
                // When fribidi_log2vis fails, the line is laid out in logical order.
                reordered = fribidi_log2vis(bidi.logical.data(), static_cast<FriBidiStrIndex>(length), &direction,
                                            visual.data(), nullptr, toLogical.data(), levels.data()) != 0;
            }
            out.reserve(length);
            s32 pen = 0;
            wchar_t previous = 0;
            u32 previousIndex = 0;
            // The last glyph that takes room, which the marks after it sit on, and the top of its
            // ink and of the marks above it so far (pixels above the baseline).
            s32 base = -1;
            s32 stackTop = 0;
            for (u32 v = 0; v < length; ++v)
            {
                SPlacedGlyph placed;
                placed.logical = reordered ? static_cast<u32>(toLogical[v]) : v;
                // An index outside the line in the map falls back to the visual position.
                if (placed.logical >= length)
                    placed.logical = v;
                const wchar_t logical = units[placed.logical];
                placed.drawn = reordered ? static_cast<wchar_t>(visual[v]) : logical;
                // Odd embedding levels are right to left.
                placed.rightToLeft = reordered && (levels[placed.logical] & 1) != 0;
                placed.pen.X = pen;
                // Zero-width controls stay in the output with no advance, so spans stay aligned
                // with the text. They do not become a base for marks.
                if (isZeroWidthControl(logical) || isZeroWidthControl(placed.drawn))
                {
                    out.push_back(placed);
                    continue;
                }
                const SCharacterGlyph drawn = characterGlyph(placed.drawn);
                placed.owner = drawn.owner;
                placed.index = drawn.index;
                const SGUITTGlyph* glyph = drawn.glyph;
                // A combining mark after a base gets no advance and does not move the pen. A mark
                // with no base before it, at the line's start, is laid out as an ordinary glyph.
                if (base >= 0 && vostrel::isCombiningMark(logical))
                {
                    // Over the base: centred on its ink, and raised above the base and the marks
                    // already on it when the mark is one that sits above the baseline.
                    if (glyph != nullptr && glyph->fill.page != nullptr)
                    {
                        const SPlacedGlyph& under = out[static_cast<std::size_t>(base)];
                        const SGUITTGlyph* baseGlyph = under.owner ? under.owner->getDrawnGlyph(under.index) : nullptr;
                        s32 inkLeft = under.pen.X;
                        s32 inkWidth = under.advance;
                        if (baseGlyph != nullptr && baseGlyph->fill.page != nullptr)
                        {
                            inkLeft += baseGlyph->fill.offset.X;
                            inkWidth = baseGlyph->fill.sourceRect.getWidth();
                        }
                        // Example: base ink starting at 10 and 8 wide, a mark 4 wide with offset
                        // 1: 10 + (8 - 4) / 2 - 1 = 11, so the mark's ink runs from 12 to 16,
                        // centred over 10 to 18.
                        placed.pen.X =
                            inkLeft + (inkWidth - glyph->fill.sourceRect.getWidth()) / 2 - glyph->fill.offset.X;
                        const s32 top = glyph->fill.offset.Y;
                        const s32 bottom = top - glyph->fill.sourceRect.getHeight();
                        // Only marks whose ink bottom is above the baseline are stacked. Example:
                        // stackTop 10 and a mark spanning 5 to 8 is raised by 10 - 5 + 1 = 6, and
                        // stackTop becomes 14.
                        if (bottom > 0)
                        {
                            if (bottom <= stackTop)
                                placed.pen.Y = stackTop - bottom + 1;
                            stackTop = std::max(stackTop, top + placed.pen.Y);
                        }
                    }
                    out.push_back(placed);
                    continue;
                }
                // An invisible character is not kerned against the one before it (it is not
                // drawn); the next one is kerned against it.
                if (face != nullptr && !isInvisible(logical) && placed.drawn != 0 && previous != 0)
                    pen += globalKerningWidth + faceKerning(previousIndex, drawn.ownIndex).X;
                // The pen is set after kerning; pen.Y stays 0 for glyphs that take room.
                placed.pen.X = pen;
                placed.advance = static_cast<s32>(widthOf(glyph, placed.drawn));
                pen += placed.advance;
                previous = placed.drawn;
                // Kerning pairs use this face's own indices, as in getPairKerning.
                previousIndex = drawn.ownIndex;
                // This glyph becomes the base for the marks after it, and the top of its ink
                // starts the mark stack.
                base = static_cast<s32>(out.size());
                stackTop = glyph != nullptr && glyph->fill.page != nullptr ? glyph->fill.offset.Y : 0;
                out.push_back(placed);
            }
            // The buffers are shared by every call on this font and trimmed here after a long
            // line.
            bidi.release();
            // The width is the pen after the last glyph, kerning included; marks and controls add
            // nothing.
            return pen;
        }

        // KeptLength bounds the capacity kept between calls. After a longer line, all buffers are
        // replaced by empty ones.
        void CGUITTFont::SBidiBuffers::release()
        {
            // A long line's buffers are not kept.
            if (logical.capacity() > KeptLength)
                *this = SBidiBuffers();
        }

        std::vector<CGUITTFont::SCharacterSpan> CGUITTFont::getCharacterSpans(const wchar_t* line) const
        {
            std::vector<SCharacterSpan> spans;
            if (!line)
                return spans;
            u32 length = 0;
            // The text is laid out as one line; a newline in it gets no line break here.
            while (line[length] != 0)
                ++length;
            std::vector<SPlacedGlyph> placed;
            layoutLine(line, length, placed);
            // One span per character, indexed by logical position. A zero-width control gets an
            // empty span at its pen.
            spans.resize(length);
            // A mark takes the span of the glyph that takes room before it in visual order.
            SCharacterSpan last;
            for (const SPlacedGlyph& glyph : placed)
            {
                SCharacterSpan& span = spans[glyph.logical];
                // Example: 'e' followed by a combining acute. The acute has no advance and is a
                // mark, so it takes the span of the 'e'.
                if (glyph.advance != 0 || !vostrel::isCombiningMark(line[glyph.logical]))
                {
                    span.left = glyph.pen.X;
                    span.right = glyph.pen.X + glyph.advance;
                    last = span;
                }
                else
                {
                    span.left = last.left;
                    span.right = last.right;
                }
                span.rightToLeft = glyph.rightToLeft;
            }
            return spans;
        }

        core::dimension2d<u32> CGUITTFont::getDimension(const wchar_t* text) const
        {
            // The height starts at one text height and grows by one line height per break. A null
            // or empty text is one line high with a width of 0.
            core::dimension2d<u32> total(0, textHeight);
            if (!text)
                return total;
            // A member buffer, reused across calls so that a measurement allocates only when a
            // line is longer than before.
            std::vector<SPlacedGlyph>& placed = measuredGlyphs;
            u32 lineStart = 0;
            for (u32 i = 0;; ++i)
            {
                const u32 lineBreak = text[i] != 0 ? lineBreakLength(text, i) : 0;
                if (text[i] != 0 && lineBreak == 0)
                    continue;
                const s32 lineWidth = layoutLine(text + lineStart, i - lineStart, placed);
                if (lineWidth > 0 && static_cast<u32>(lineWidth) > total.Width)
                    total.Width = static_cast<u32>(lineWidth);
                if (text[i] == 0)
                    break;
                total.Height += lineHeight;
                // For "\r\n", i also skips the '\n', so the next line starts after both units.
                i += lineBreak - 1;
                lineStart = i + 1;
            }
            if (placed.capacity() > SBidiBuffers::KeptLength)
                std::vector<SPlacedGlyph>().swap(placed);
            return total;
        }

        s32 CGUITTFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
        {
            if (!text)
                return -1;
            u32 length = 0;
            while (text[length] != 0)
                ++length;
            // The character under the position in the drawn line (the first whose right edge
            // reaches it), by its index in the text.
            std::vector<SPlacedGlyph> placed;
            layoutLine(text, length, placed);
            for (const SPlacedGlyph& glyph : placed)
                if (glyph.advance != 0 && glyph.pen.X + glyph.advance >= pixelX)
                    return static_cast<s32>(glyph.logical);
            return -1;
        }

        // Pages with positions gathered for the current draw upload their pending images.
        void CGUITTFont::uploadGlyphPages()
        {
            // Only the pages this draw takes glyphs from: a page (or a fallback's) whose glyphs
            // are not shown yet gets its texture when they are.
            for (u32 i = 0; i < pages.size(); ++i)
                if (pages[i]->fillPositions.size() != 0 || pages[i]->outlinePositions.size() != 0)
                    pages[i]->uploadPendingImages();
        }

        void CGUITTFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                              bool hcenter, bool vcenter, const core::rect<s32>* clip)
        {
            if (!driver)
                return;
            // Positions from the previous draw are cleared, on this font's pages and on its
            // fallbacks', before new ones are gathered.
            clearBatches();

            core::position2di pen = position.UpperLeftCorner;
            s32 centerShift = 0;
            if (hcenter || vcenter)
            {
                const core::dimension2du textSize = getDimension(text.c_str());
                if (hcenter)
                {
                    // Example: a box 200 wide and text 150 wide shift every line by 25. The shift
                    // comes from the widest line, so shorter lines are not centred on their own.
                    centerShift = (position.getWidth() - static_cast<s32>(textSize.Width)) >> 1;
                    pen.X += centerShift;
                }
                if (vcenter)
                    pen.Y += (position.getHeight() - static_cast<s32>(textSize.Height)) >> 1;
            }

            // Layout Y counts up from the baseline and screen Y counts down. The baseline is
            // therefore the line's top plus the ascender, and pen.Y is subtracted from it.
            const s32 ascender = static_cast<s32>(fontMetrics.ascender / 64);
            const wchar_t* units = text.c_str();
            std::vector<SPlacedGlyph> placed;
            u32 lineStart = 0;
            // The loop runs up to text.size() inclusive, so the last line, with no break after it,
            // is drawn too. An embedded 0 also ends the text.
            for (u32 i = 0; i <= text.size(); ++i)
            {
                const bool end = i == text.size() || units[i] == 0;
                // An invisible line break is drawn as an invisible character: no new line.
                const u32 lineBreak = end || isInvisible(units[i]) ? 0 : lineBreakLength(units, i);
                if (!end && lineBreak == 0)
                    continue;
                layoutLine(units + lineStart, i - lineStart, placed);
                for (const SPlacedGlyph& glyph : placed)
                {
                    // Glyphs without an owner, and invisible characters, are not drawn, though
                    // they keep their place in the layout.
                    if (glyph.owner == nullptr || isInvisible(units[lineStart + glyph.logical]))
                        continue;
                    const SGUITTGlyph* image = glyph.owner->getDrawnGlyph(glyph.index);
                    if (image == nullptr)
                        continue;
                    const s32 x = pen.X + glyph.pen.X;
                    const s32 y = pen.Y + ascender - glyph.pen.Y;
                    // Fill and outline may lie on different pages; each rectangle goes into the
                    // lists of its own page.
                    if (CGUITTGlyphPage* page = image->fill.page)
                    {
                        page->fillPositions.push_back(
                            core::position2di(x + image->fill.offset.X, y - image->fill.offset.Y));
                        page->fillRects.push_back(image->fill.sourceRect);
                    }
                    if (outlineThickness != 0.0f)
                        if (CGUITTGlyphPage* page = image->outline.page)
                        {
                            page->outlinePositions.push_back(
                                core::position2di(x + image->outline.offset.X, y - image->outline.offset.Y));
                            page->outlineRects.push_back(image->outline.sourceRect);
                        }
                }
                if (end)
                    break;
                pen.Y += static_cast<s32>(lineHeight);
                // Each new line starts again at the box's left edge plus the same centring shift.
                pen.X = position.UpperLeftCorner.X + centerShift;
                i += lineBreak - 1;
                lineStart = i + 1;
            }

            // This font's pages, then each fallback's.
            core::array<CGUITTFont*> fonts;
            fonts.push_back(this);
            for (u32 i = 0; i < fallbacks.size(); ++i)
                fonts.push_back(fallbacks[i].get());
            // Uploads come after all positions are gathered, so only the pages this text uses get
            // textures.
            for (u32 f = 0; f < fonts.size(); ++f)
                fonts[f]->uploadGlyphPages();

            // A font that is not transparent draws at full alpha, whatever alpha the colour had.
            if (!transparency)
                color.setAlpha(255);

            // Outlines of every page first, so that they lie under all glyphs; the glyphs always.
            if (outlineThickness != 0.0f)
                for (u32 f = 0; f < fonts.size(); ++f)
                    for (u32 i = 0; i < fonts[f]->pages.size(); ++i)
                    {
                        // Pages of fallbacks are included, so the outline of a fallback glyph also
                        // lies under every fill.
                        CGUITTGlyphPage* page = fonts[f]->pages[i].get();
                        if (page->outlinePositions.size() != 0 && page->getTexture())
                            driver->draw2DImageBatch(page->getTexture(), page->outlinePositions, page->outlineRects,
                                                     clip, outlineColor, true);
                    }
            for (u32 f = 0; f < fonts.size(); ++f)
                for (u32 i = 0; i < fonts[f]->pages.size(); ++i)
                {
                    CGUITTGlyphPage* page = fonts[f]->pages[i].get();
                    // Pages without a texture are skipped, and their glyphs are not drawn.
                    if (page->fillPositions.size() != 0 && page->getTexture())
                        driver->draw2DImageBatch(page->getTexture(), page->fillPositions, page->fillRects, clip, color,
                                                 true);
                }
        }

        void CGUITTFont::clearBatches()
        {
            core::array<CGUITTGlyphPage*> all;
            for (const std::unique_ptr<CGUITTGlyphPage>& page : pages)
                all.push_back(page.get());
            for (u32 i = 0; i < fallbacks.size(); ++i)
                for (u32 n = 0; n < fallbacks[i]->pages.size(); ++n)
                    all.push_back(fallbacks[i]->pages[n].get());
            for (u32 i = 0; i < all.size(); ++i)
            {
                // set_used(0) keeps the arrays' memory for the next draw.
                all[i]->fillPositions.set_used(0);
                all[i]->fillRects.set_used(0);
                all[i]->outlinePositions.set_used(0);
                all[i]->outlineRects.set_used(0);
            }
        }

        io::path CGUITTFont::makePageName() const
        {
            std::string name = "TTFGlyphPage_";
            if (face)
            {
                name += face->family_name ? face->family_name : "";
                name += ".";
                name += face->style_name ? face->style_name : "";
            }
            else
                name += ".";
            // Example: family "Sans", style "Bold", size 20, no outline, third page gives
            // "TTFGlyphPage_Sans.Bold.20.0_2". Size, outline and page number keep apart the pages
            // of fonts that share a face.
            name += "." + std::to_string(size) + "." + std::to_string(static_cast<s32>(outlineThickness * 64.0f)) +
                    "_" + std::to_string(pages.size());
            return io::path(name.c_str());
        }

        core::dimension2du CGUITTFont::getPageLimit() const
        {
            // A page size set on the font wins over the driver's limit. When the driver reports no
            // limit, 1024 by 1024 is used.
            if (maxPageSize.Width != 0 && maxPageSize.Height != 0)
                return maxPageSize;
            core::dimension2du limit = driver ? driver->getMaxTextureSize() : core::dimension2du(0, 0);
            if (limit.Width == 0 || limit.Height == 0)
                limit = core::dimension2du(1024, 1024);
            return limit;
        }

        core::dimension2du CGUITTFont::pageSizeFor(u32 size, const core::dimension2du& limit)
        {
            // The side grows with the pixel size: 256 up to 21 pixels, doubling above 21, 42, 84
            // and 168 up to 4096. Example: size 30 gives 512 by 512. When the limit is smaller in
            // either direction, the limit itself is used.
            u32 side = 4096;
            if (size <= 21)
                side = 256;
            else if (size <= 42)
                side = 512;
            else if (size <= 84)
                side = 1024;
            else if (size <= 168)
                side = 2048;
            if (limit.Width < side || limit.Height < side)
                return limit;
            return core::dimension2du(side, side);
        }

        CGUITTGlyphPage* CGUITTFont::addGlyphPage(video::ECOLOR_FORMAT format)
        {
            // A page that cannot be set up is discarded, and null is returned.
            auto page = std::make_unique<CGUITTGlyphPage>(driver, makePageName());
            if (!page->setUp(format, pageSizeFor(size, getPageLimit())))
                return nullptr;
            pages.push_back(std::move(page));
            return pages.back().get();
        }

        CGUITTGlyphPage* CGUITTFont::allocateGlyphArea(core::recti& out, video::ECOLOR_FORMAT format, u32 w, u32 h)
        {
            // Only the newest page is tried; free space left on older pages is not searched again.
            if (!pages.empty() && pages.back()->reserveArea(out, w, h))
                return pages.back().get();
            // An area larger than an empty page would make a new page on every attempt.
            const core::dimension2du side = pageSizeFor(size, getPageLimit());
            if (w > side.Width || h > side.Height)
                return nullptr;
            CGUITTGlyphPage* page = addGlyphPage(format);
            if (page && page->reserveArea(out, w, h))
                return page;
            return nullptr;
        }
    }
}
