#include "font/CGUITTFont.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <ILogger.h>
#include <IReadFile.h>
#include <IFileSystem.h>
#include <IVideoDriver.h>
#include <irrMap.h>
#include "font/CGUITTGlyphPage.h"
#include "font/SGUITTFace.h"

namespace irr
{
    namespace gui
    {
        namespace
        {
            struct SSharedFreeType
            {
                FT_Library library = nullptr;
                bool initialized = false;
                core::map<io::path, SGUITTFace*> faces;
            };

            SSharedFreeType& shared()
            {
                static SSharedFreeType state;
                return state;
            }

            bool isLineBreakChar(wchar_t c) { return c == L'\r' || c == L'\n'; }
        }

        FT_Library CGUITTFont::getLibrary() { return shared().initialized ? shared().library : nullptr; }
        bool CGUITTFont::isLibraryInitialized() { return shared().initialized; }
        u32 CGUITTFont::getFaceCacheSize() { return shared().faces.size(); }

        CGUITTFont* CGUITTFont::create(video::IVideoDriver* driver, io::IFileSystem* fs, const io::path& file, u32 size,
                                       bool antialias, bool transparency, f32 outline, ILogger* logger)
        {
            if (!driver)
                return nullptr;
            // A negative pixel size converted to u32 lands above this; FreeType would clamp it to
            // 65535 pixels and every layout built on the font would break.
            if (size == 0 || size > 0x7FFFFFFFu || file.size() == 0)
                return nullptr;
            if (size > MaximumSize)
                size = MaximumSize;
            SSharedFreeType& ft = shared();
            if (!ft.initialized)
            {
                if (FT_Init_FreeType(&ft.library) != 0)
                    return nullptr;
                ft.initialized = true;
                if (logger)
                    logger->log("CGUITTFont", "Freetype got initialized", ELL_INFORMATION);
            }
            vostrel::CHeld<CGUITTFont> font = vostrel::adopt(new CGUITTFont(driver, fs));
            font->logger = logger;
            if (!font->load(file, size, antialias, transparency, outline))
                return nullptr;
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
            fallbacks.clear();
            resetGlyphs();
            glyphs.clear();
            glyphCount = 0;
            SSharedFreeType& ft = shared();
            if (!sharedFace)
                return;
            core::map<io::path, SGUITTFace*>::Node* node = ft.faces.find(fileName);
            if (node && node->getValue() == sharedFace.get())
            {
                if (sharedFace->getReferenceCount() == 1)
                    ft.faces.remove(fileName);
            }
            sharedFace.reset();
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

        bool CGUITTFont::load(const io::path& file, u32 newSize, bool antialias, bool newTransparency, f32 outline)
        {
            if (!driver || newSize == 0 || file.size() == 0)
                return false;
            size = newSize;
            fileName = file;
            monochrome = !antialias;
            transparency = newTransparency;
            outlineThickness = outline;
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
                sharedFace = vostrel::share(node->getValue());
            }
            else
            {
                vostrel::CHeld<SGUITTFace> loadedFace = vostrel::adopt(new SGUITTFace());
                ft.faces.insert(file, loadedFace.get());
                bool opened = false;
                if (fileSystem)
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
                            loadedFace->fileBytes.reset(new FT_Byte[length]);
                            loadedFace->fileSize = in->read(loadedFace->fileBytes.get(), static_cast<u32>(length));
                        }
                        in.reset();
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
                    ft.faces.remove(file);
                    loadedFace.reset();
                    return false;
                }
                sharedFace = std::move(loadedFace);
            }

            face = sharedFace->face;
            if (!face)
            {
                logInfo("Got a face but TTface is suddenly 0.");
                return false;
            }

            FT_Set_Pixel_Sizes(face, size, 0);
            fontMetrics = face->size->metrics;

            glyphs.clear();
            glyphCount = face->num_glyphs > 0 ? static_cast<u32>(face->num_glyphs) : 0;

            batchLoadSize = 127;
            lookupGlyph(0);
            batchLoadSize = 1;

            textHeight = 0;
            for (wchar_t c : {L'g', L'j', L'_'})
            {
                const u32 h = getCharacterHeight(c) + 1;
                if (h > textHeight)
                    textHeight = h;
            }
            const FT_Pos tall = fontMetrics.ascender > fontMetrics.height ? fontMetrics.ascender : fontMetrics.height;
            lineHeight = static_cast<u32>(tall / 64);
            if (textHeight > lineHeight)
                lineHeight = textHeight;
            return true;
        }

        void CGUITTFont::refreshLoadFlags()
        {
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
            for (auto& glyph : glyphs)
                glyph.second.clear();
            notdefGlyph.clear();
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
            const bool same = thickness == outlineThickness ||
                              thickness == std::nextafter(outlineThickness, HUGE_VALF) ||
                              thickness == std::nextafter(outlineThickness, -HUGE_VALF);
            outlineThickness = thickness;
            if (!same)
                resetGlyphs();
        }

        video::ITexture* CGUITTFont::getPageTexture(u32 n) const
        {
            return n < pages.size() ? pages[n]->getTexture() : nullptr;
        }

        SGUITTGlyph* CGUITTFont::glyphSlot(u32 index) const
        {
            return index >= 1 && index <= glyphCount ? &glyphs[index] : nullptr;
        }

        const SGUITTGlyph* CGUITTFont::getGlyph(u32 index) const
        {
            if (index < 1 || index > glyphCount)
                return nullptr;
            // A glyph never looked up has no slot yet: it reads as not loaded.
            static const SGUITTGlyph notLoaded;
            const auto found = glyphs.find(index);
            return found != glyphs.end() ? &found->second : &notLoaded;
        }

        u32 CGUITTFont::lookupGlyph(wchar_t c) const
        {
            if (!face)
                return 0;
            CGUITTFont* self = const_cast<CGUITTFont*>(this);
            const u32 code = static_cast<u32>(c);
            const u32 index = FT_Get_Char_Index(face, code);
            if (const SGUITTGlyph* glyph = glyphSlot(index))
                if (glyph->hasImages() || glyph->failed)
                    return index;
            const u32 batch = batchLoadSize;
            const u64 first = batch / 2 < code ? code - batch / 2 : 0;
            for (u64 n = first; n < first + batch; ++n)
            {
                const u32 i = FT_Get_Char_Index(face, static_cast<FT_ULong>(n));
                SGUITTGlyph* glyph = glyphSlot(i);
                if (glyph != nullptr && !glyph->hasImages())
                    glyph->rasterize(self, i, face, size, outlineThickness, loadFlags);
            }
            return index;
        }

        void CGUITTFont::addFallback(CGUITTFont* fallback)
        {
            if (!fallback || fallback == this ||
                std::any_of(fallbacks.begin(), fallbacks.end(),
                            [fallback](const vostrel::CHeld<CGUITTFont>& held) { return held.get() == fallback; }))
                return;
            fallbacks.push_back(vostrel::share(fallback));
        }

        const CGUITTFont* CGUITTFont::findGlyphFont(wchar_t c, u32& glyphIndex) const
        {
            glyphIndex = lookupGlyph(c);
            if (glyphIndex != 0 || !face || static_cast<u32>(c) < 0x20 || isInvisible(c))
                return this;
            for (wchar_t wanted : {c, static_cast<wchar_t>(0xFFFD)})
            {
                if (wanted != c)
                {
                    glyphIndex = lookupGlyph(wanted);
                    if (glyphIndex != 0)
                        return this;
                }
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
            glyphIndex = 0;
            return this;
        }

        const SGUITTGlyph* CGUITTFont::getDrawnGlyph(u32 index) const
        {
            if (index != 0)
                return getGlyph(index);
            if (!face)
                return nullptr;
            if (!notdefGlyph.hasImages() && !notdefGlyph.failed)
                notdefGlyph.rasterize(const_cast<CGUITTFont*>(this), 0, face, size, outlineThickness, loadFlags);
            return notdefGlyph.hasImages() ? &notdefGlyph : nullptr;
        }

        u32 CGUITTFont::getCharacterWidth(wchar_t c) const
        {
            u32 index = 0;
            const CGUITTFont* owner = findGlyphFont(c, index);
            if (const SGUITTGlyph* glyph = owner->getDrawnGlyph(index))
            {
                const FT_Pos fill = glyph->fill.page ? glyph->fill.advance.x : 0;
                const FT_Pos outline = glyph->outline.page ? glyph->outline.advance.x : 0;
                const FT_Pos wide = fill > outline ? fill : outline;
                return wide > 0 ? static_cast<u32>(wide / 64) : 0;
            }
            const FT_Pos ascender = fontMetrics.ascender > 0 ? fontMetrics.ascender : 0;
            return static_cast<u32>(static_cast<u32>(c) < 0x2000 ? ascender / 128 : ascender / 64);
        }

        u32 CGUITTFont::getCharacterHeight(wchar_t c) const
        {
            u32 index = 0;
            const CGUITTFont* owner = findGlyphFont(c, index);
            const s32 ascender = static_cast<s32>(fontMetrics.ascender / 64);
            if (const SGUITTGlyph* glyph = owner->getDrawnGlyph(index))
            {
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
            const u32 left = lookupGlyph(previous);
            const u32 right = lookupGlyph(letter);
            FT_Set_Pixel_Sizes(face, 0, size);
            core::vector2di kerning(globalKerningWidth, globalKerningHeight);
            // Pairs are only kerned within this face (a glyph from a fallback has no pair here).
            if (FT_HAS_KERNING(face) && left != 0 && right != 0)
            {
                FT_Vector delta = {0, 0};
                FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta);
                if (FT_IS_SCALABLE(face))
                {
                    delta.x /= 64;
                    delta.y /= 64;
                }
                kerning.X += static_cast<s32>(delta.x);
                kerning.Y += static_cast<s32>(delta.y);
            }
            return kerning;
        }

        s32 CGUITTFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
        {
            if (!face)
                return globalKerningWidth;
            if (thisLetter && previousLetter)
                return getPairKerning(*thisLetter, *previousLetter).X;
            return 0;
        }

        u32 CGUITTFont::lineBreakLength(const wchar_t* text, u32 i)
        {
            if (text[i] == L'\r')
                return text[i + 1] == L'\n' ? 2 : 1;
            return text[i] == L'\n' ? 1 : 0;
        }

        bool CGUITTFont::isInvisible(wchar_t c) const { return invisible.size() != 0 && invisible.findFirst(c) >= 0; }

        core::dimension2d<u32> CGUITTFont::getDimension(const wchar_t* text) const
        {
            core::dimension2d<u32> total(0, textHeight);
            if (!text)
                return total;
            u32 lineWidth = 0;
            wchar_t previous = 0;
            for (u32 i = 0; text[i] != 0; ++i)
            {
                const u32 lineBreak = lineBreakLength(text, i);
                if (lineBreak != 0)
                {
                    total.Height += lineHeight;
                    if (lineWidth > total.Width)
                        total.Width = lineWidth;
                    lineWidth = 0;
                    previous = 0;
                    i += lineBreak - 1;
                    continue;
                }
                const s32 advance = getPairKerning(text[i], previous).X + static_cast<s32>(getCharacterWidth(text[i]));
                lineWidth = static_cast<u32>(static_cast<s32>(lineWidth) + advance);
                previous = text[i];
            }
            if (lineWidth > total.Width)
                total.Width = lineWidth;
            return total;
        }

        s32 CGUITTFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
        {
            if (!text)
                return -1;
            s32 x = 0;
            wchar_t previous = 0;
            for (s32 i = 0; text[i] != 0; ++i)
            {
                x += static_cast<s32>(getCharacterWidth(text[i])) + getPairKerning(text[i], previous).X;
                if (x >= pixelX)
                    return i;
                previous = text[i];
            }
            return -1;
        }

        void CGUITTFont::uploadGlyphPages()
        {
            for (u32 i = 0; i < pages.size(); ++i)
                pages[i]->uploadPendingImages();
        }

        void CGUITTFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                              bool hcenter, bool vcenter, const core::rect<s32>* clip)
        {
            if (!driver)
                return;
            clearBatches();

            core::position2di pen = position.UpperLeftCorner;
            s32 centerShift = 0;
            if (hcenter || vcenter)
            {
                const core::dimension2du textSize = getDimension(text.c_str());
                if (hcenter)
                {
                    centerShift = (position.getWidth() - static_cast<s32>(textSize.Width)) >> 1;
                    pen.X += centerShift;
                }
                if (vcenter)
                    pen.Y += (position.getHeight() - static_cast<s32>(textSize.Height)) >> 1;
            }

            const s32 ascender = static_cast<s32>(fontMetrics.ascender / 64);
            const wchar_t* units = text.c_str();
            wchar_t previous = 0;
            for (u32 i = 0; i < text.size(); ++i)
            {
                const wchar_t c = units[i];
                u32 index = 0;
                const CGUITTFont* owner = findGlyphFont(c, index);
                if (!isInvisible(c))
                {
                    if (isLineBreakChar(c))
                    {
                        previous = 0;
                        pen.Y += static_cast<s32>(lineHeight);
                        pen.X = position.UpperLeftCorner.X + centerShift;
                        if (c == L'\r' && units[i + 1] == L'\n')
                            ++i;
                        continue;
                    }
                    if (const SGUITTGlyph* glyph = owner->getDrawnGlyph(index))
                    {
                        pen += getPairKerning(c, previous);
                        if (CGUITTGlyphPage* page = glyph->fill.page)
                        {
                            page->fillPositions.push_back(core::position2di(pen.X + glyph->fill.offset.X,
                                                                            pen.Y + ascender - glyph->fill.offset.Y));
                            page->fillRects.push_back(glyph->fill.sourceRect);
                        }
                        if (outlineThickness != 0.0f)
                            if (CGUITTGlyphPage* page = glyph->outline.page)
                            {
                                page->outlinePositions.push_back(core::position2di(
                                    pen.X + glyph->outline.offset.X, pen.Y + ascender - glyph->outline.offset.Y));
                                page->outlineRects.push_back(glyph->outline.sourceRect);
                            }
                    }
                }
                pen.X += static_cast<s32>(getCharacterWidth(c));
                previous = c;
            }

            // This font's pages, then each fallback's.
            core::array<CGUITTFont*> fonts;
            fonts.push_back(this);
            for (u32 i = 0; i < fallbacks.size(); ++i)
                fonts.push_back(fallbacks[i].get());
            for (u32 f = 0; f < fonts.size(); ++f)
                fonts[f]->uploadGlyphPages();

            if (!transparency)
                color.setAlpha(255);

            // Outlines of every page first, so that they lie under all glyphs; the glyphs always.
            if (outlineThickness != 0.0f)
                for (u32 f = 0; f < fonts.size(); ++f)
                    for (u32 i = 0; i < fonts[f]->pages.size(); ++i)
                    {
                        CGUITTGlyphPage* page = fonts[f]->pages[i].get();
                        if (page->outlinePositions.size() != 0 && page->getTexture())
                            driver->draw2DImageBatch(page->getTexture(), page->outlinePositions, page->outlineRects,
                                                     clip, outlineColor, true);
                    }
            for (u32 f = 0; f < fonts.size(); ++f)
                for (u32 i = 0; i < fonts[f]->pages.size(); ++i)
                {
                    CGUITTGlyphPage* page = fonts[f]->pages[i].get();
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
            name += "." + std::to_string(size) + "." + std::to_string(static_cast<s32>(outlineThickness * 64.0f)) +
                    "_" + std::to_string(pages.size());
            return io::path(name.c_str());
        }

        core::dimension2du CGUITTFont::getPageLimit() const
        {
            if (maxPageSize.Width != 0 && maxPageSize.Height != 0)
                return maxPageSize;
            core::dimension2du limit = driver ? driver->getMaxTextureSize() : core::dimension2du(0, 0);
            if (limit.Width == 0 || limit.Height == 0)
                limit = core::dimension2du(1024, 1024);
            return limit;
        }

        core::dimension2du CGUITTFont::pageSizeFor(u32 size, const core::dimension2du& limit)
        {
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
            auto page = std::make_unique<CGUITTGlyphPage>(driver, makePageName());
            if (!page->createTexture(format, pageSizeFor(size, getPageLimit())))
                return nullptr;
            pages.push_back(std::move(page));
            return pages.back().get();
        }

        CGUITTGlyphPage* CGUITTFont::allocateGlyphArea(core::recti& out, video::ECOLOR_FORMAT format, u32 w, u32 h)
        {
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
