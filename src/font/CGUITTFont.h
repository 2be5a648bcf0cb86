#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <IGUIFont.h>
#include <irrArray.h>
#include <irrString.h>
#include <path.h>
#include <memory>
#include <vector>
#include "font/SGUITTGlyph.h"
#include "helpers/CHeld.h"
#include <fribidi.h>
#include <unordered_map>

namespace irr
{
    class ILogger;
    namespace io
    {
        class IFileSystem;
    }
    namespace video
    {
        class IVideoDriver;
        class ITexture;
    }

    namespace gui
    {
        class CGUITTGlyphPage;
        struct SGUITTFace;

        // An engine font drawing from one FreeType face at one pixel size. Glyphs are rendered on
        // demand into glyph pages; one draw call per page and layer. Characters are looked up by
        // their full code point.
        class CGUITTFont : public IGUIFont
        {
        public:
            // Larger sizes are made at this size (127 preloaded glyphs at 1700 px are over a gigabyte).
            static constexpr u32 MaximumSize = 512;

            // A new font holding one reference, or null: without a driver, with an empty path, a
            // size of 0 or one above 0x7FFFFFFF (a negative size converted), or when the file cannot
            // be opened as a face. The glyphs of the codes 0 to 126 are made at once unless
            // preloadBasicLatin is false (a fallback, asked only for what its font lacks, makes each
            // glyph when it is first asked for).
            static CGUITTFont* create(video::IVideoDriver* driver, io::IFileSystem* fs, const io::path& file, u32 size,
                                      bool antialias = true, bool transparency = true, f32 outline = 0.0f,
                                      ILogger* logger = nullptr, bool preloadBasicLatin = true);

            ~CGUITTFont() override;

            void draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                      bool hcenter = false, bool vcenter = false, const core::rect<s32>* clip = 0) override;
            core::dimension2d<u32> getDimension(const wchar_t* text) const override;
            s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
            EGUI_FONT_TYPE getType() const override { return EGFT_CUSTOM; }
            void setKerningWidth(s32 kerning) override { globalKerningWidth = kerning; }
            void setKerningHeight(s32 kerning) override { globalKerningHeight = kerning; }
            s32 getKerningWidth(const wchar_t* thisLetter = 0, const wchar_t* previousLetter = 0) const override;
            s32 getKerningHeight() const override { return globalKerningHeight; }
            void setInvisibleCharacters(const wchar_t* s) override;

            virtual core::dimension2du getCharacterDimension(wchar_t c) const;

            // Where a character of a line ends up: its horizontal span from the line's start (a
            // combining mark spans its base), and whether it sits in a right-to-left run.
            struct SCharacterSpan
            {
                s32 left = 0;
                s32 right = 0;
                bool rightToLeft = false;
            };
            // The span of each character of one line (no line breaks), by logical index, as draw
            // places it: in the visual order of the bidirectional algorithm, combining marks over
            // their base.
            std::vector<SCharacterSpan> getCharacterSpans(const wchar_t* line) const;

            void setTransparent(bool flag);
            void setMonochrome(bool flag);
            void setHinting(bool newHinting, bool newAutoHinting);
            void setOutlineThickness(f32 thickness);
            bool usesHinting() const { return hinting; }
            bool usesAutoHinting() const { return autoHinting; }
            bool isTransparent() const { return transparency; }
            bool isMonochrome() const { return monochrome; }
            // The texture of page n; null when there is no such page.
            video::ITexture* getPageTexture(u32 n) const;

            // The FreeType glyph index of c (0 when the face has none); loads its batch on a miss.
            u32 lookupGlyph(wchar_t c) const;
            u32 getCharacterWidth(wchar_t c) const;
            u32 getCharacterHeight(wchar_t c) const;
            core::vector2di getPairKerning(wchar_t letter, wchar_t previous) const;
            // Unloads every glyph and deletes every page.
            void resetGlyphs();

            // A font (of the same pixel size) asked, after this font and the fallbacks added
            // before it, for a character that this face lacks. Grabbed; this font itself, null
            // and a font already added are ignored. Fallbacks are not asked for their own
            // fallbacks.
            void addFallback(CGUITTFont* fallback);
            u32 getFallbackCount() const { return static_cast<u32>(fallbacks.size()); }
            // Borrowed; null when there is no such fallback.
            CGUITTFont* getFallback(u32 n) const { return n < fallbacks.size() ? fallbacks[n].get() : nullptr; }
            // The font whose face draws c, and the glyph index in that face: this font when its
            // face holds c, else the first fallback whose face holds it. A character that no face
            // holds is drawn as U+FFFD, found the same way, or as this face's .notdef glyph (index
            // 0) when no face holds U+FFFD either. Control characters and the invisible
            // characters stay with this font. Borrowed.
            const CGUITTFont* findGlyphFont(wchar_t c, u32& glyphIndex) const;

            // Pages for new glyph images: the last page when the area fits there, else a new page
            // when the area fits an empty page. Null when it fits none (no page is added then).
            CGUITTGlyphPage* allocateGlyphArea(core::recti& out, video::ECOLOR_FORMAT format, u32 w, u32 h);
            CGUITTGlyphPage* addGlyphPage(video::ECOLOR_FORMAT format);
            // The side of a new page: square by pixel size, replaced by the whole limit when that is
            // smaller in either direction.
            static core::dimension2du pageSizeFor(u32 size, const core::dimension2du& limit);
            // The font's own maximum page size when set, else the driver's maximum, else 1024 x 1024.
            core::dimension2du getPageLimit() const;
            void setMaxPageSize(const core::dimension2du& newSize) { maxPageSize = newSize; }
            // The name of the next page.
            io::path makePageName() const;

            u32 getPageCount() const { return static_cast<u32>(pages.size()); }
            CGUITTGlyphPage* getPage(u32 n) const { return n < pages.size() ? pages[n].get() : nullptr; }
            const SGUITTGlyph* getGlyph(u32 index) const;
            // Glyphs that have a slot (those looked up or loaded so far).
            u32 getGlyphSlotCount() const { return static_cast<u32>(glyphs.size()); }
            u32 getSize() const { return size; }
            u32 getTextHeight() const { return textHeight; }
            u32 getLineHeight() const { return lineHeight; }
            s32 getAscender() const { return static_cast<s32>(fontMetrics.ascender / 64); }
            const io::path& getFileName() const { return fileName; }
            video::IVideoDriver* getDriver() const { return driver; }
            FT_Face getFace() const { return face; }

            // The shared FreeType library (null when no font holds it).
            static FT_Library getLibrary();
            static bool isLibraryInitialized();
            // The number of faces in the shared face cache.
            static u32 getFaceCacheSize();

        private:
            // One glyph of a laid-out line, in visual order: the character drawn (a mirrored or
            // shaped form of the logical one), where it came from, the face that draws it and its
            // pen position (y: how far a stacked mark is raised).
            struct SPlacedGlyph
            {
                wchar_t drawn = 0;
                u32 logical = 0;
                const CGUITTFont* owner = nullptr;
                u32 index = 0;
                core::position2di pen;
                s32 advance = 0;
                bool rightToLeft = false;
            };
            // Lays out units[0, length) (one line, no breaks) from pen x 0; returns its width.
            s32 layoutLine(const wchar_t* units, u32 length, std::vector<SPlacedGlyph>& out) const;

            // What a character is drawn with: its glyph index in this face (0 when the face lacks
            // it; kerning pairs use it), and the font, glyph index and loaded glyph that
            // findGlyphFont gives.
            struct SCharacterGlyph
            {
                u32 code = 0;
                u32 ownIndex = 0;
                const CGUITTFont* owner = nullptr;
                u32 index = 0;
                const SGUITTGlyph* glyph = nullptr;
            };
            // The glyph of c, kept from the last look-up of c while that glyph stays loaded (a
            // reset of this font or of a fallback unloads it, and c is looked up again).
            SCharacterGlyph characterGlyph(wchar_t c) const;
            const CGUITTFont* findGlyphFontInFaces(wchar_t c, u32& glyphIndex) const;
            // The kerning of two glyph indices of this face at this font's size, without the
            // global kerning: (0, 0) when either is 0 or the face kerns no pairs.
            core::vector2di faceKerning(u32 left, u32 right) const;
            // The advance of a glyph (as getCharacterWidth gives it) of character c.
            u32 widthOf(const SGUITTGlyph* glyph, wchar_t c) const;
            // Forgets the kept character glyphs (the fallbacks or invisible characters changed).
            void forgetCharacterGlyphs();

            CGUITTFont(video::IVideoDriver* newDriver, io::IFileSystem* fs);
            bool load(const io::path& file, u32 newSize, bool antialias, bool newTransparency, f32 outline,
                      bool preloadBasicLatin);
            void refreshLoadFlags();
            void uploadGlyphPages();
            bool isInvisible(wchar_t c) const;
            // The length of the line break starting at text[i]: 2 for CR LF, 1 for CR or LF, else 0.
            static u32 lineBreakLength(const wchar_t* text, u32 i);
            void logInfo(const c8* hint) const;
            // The loaded glyph of a glyph index of this face (index 0: the .notdef glyph); null
            // when it has no image.
            const SGUITTGlyph* getDrawnGlyph(u32 index) const;
            // Clears the pages' batches of this font and of its fallbacks.
            void clearBatches();

            bool monochrome;
            bool transparency;
            bool hinting;
            bool autoHinting;
            f32 outlineThickness;
            video::SColor outlineColor;
            u32 size;
            u32 textHeight;
            u32 lineHeight;
            mutable u32 batchLoadSize;
            core::dimension2du maxPageSize;
            video::IVideoDriver* driver;
            io::IFileSystem* fileSystem;
            ILogger* logger;
            io::path fileName;
            FT_Face face;
            FT_Size_Metrics fontMetrics;
            FT_Int32 loadFlags;
            mutable std::vector<std::unique_ptr<CGUITTGlyphPage>> pages;
            // The glyphs by index, made when first looked up or loaded: a face of a large script
            // holds tens of thousands, of which a menu shows a few hundred.
            mutable std::unordered_map<u32, SGUITTGlyph> glyphs;
            u32 glyphCount = 0;
            // The glyph slot of a face index (1 to glyphCount), made empty when new; null otherwise.
            SGUITTGlyph* glyphSlot(u32 index) const;
            // Glyph index 0, for the characters no face holds.
            mutable SGUITTGlyph notdefGlyph;
            // The last character glyphs looked up, at most one per slot (by the code point's low
            // bits), made at the first look-up: a line is measured again and again as it is
            // wrapped, and a look-up in the face's tables costs far more than a slot.
            static constexpr u32 CharacterSlots = 1024;
            mutable std::vector<SCharacterGlyph> characterGlyphs;
            // The kerning of the last glyph pairs looked up, at most one per slot (the face is
            // shared by the fonts of its file at other sizes, which set its size in between).
            struct SKernedPair
            {
                u64 pair = 0;
                core::vector2di kerning;
            };
            static constexpr u32 KerningSlots = 4096;
            mutable std::vector<SKernedPair> kernedPairs;
            // The buffers of the visual order, and the glyphs getDimension lays out, used again
            // by the next line (a line is measured again and again as it is wrapped).
            struct SBidiBuffers
            {
                static constexpr std::size_t KeptLength = 4096;
                std::vector<FriBidiChar> logical;
                std::vector<FriBidiChar> visual;
                std::vector<FriBidiStrIndex> toLogical;
                std::vector<FriBidiLevel> levels;
                // Frees the buffers when they grew beyond KeptLength characters.
                void release();
            };
            mutable SBidiBuffers bidiBuffers;
            mutable std::vector<SPlacedGlyph> measuredGlyphs;
            // One reference each.
            std::vector<vostrel::CHeld<CGUITTFont>> fallbacks;
            s32 globalKerningWidth;
            s32 globalKerningHeight;
            core::stringw invisible;
            // One reference of the face this font draws with; the face cache holds none.
            vostrel::CHeld<SGUITTFace> sharedFace;
        };
    }
}
