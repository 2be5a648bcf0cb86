/*
 * Rasterizes one glyph of a FreeType face into up to two images queued onto the font's glyph
 * pages. rasterize sizes and loads the glyph and turns the slot's bitmap into the fill image.
 * Then, for a non-zero outline thickness, it reloads the glyph as an outline, strokes it into
 * antialiased spans, normalizes them into a box and paints the outline image. Each layer takes its
 * page and source rectangle from the font's allocateGlyphArea. The spans and the failed flag stay
 * on the glyph until clear() resets them.
 */
#include "font/SGUITTGlyph.h"
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <IImage.h>
#include <IVideoDriver.h>
#include "font/CGUITTFont.h"
#include "font/CGUITTGlyphPage.h"
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        void collectGraySpans(int y, int count, const FT_Span* spans, void* user)
        {
            // user must point to a core::array<SGlyphPixelSpan>, as strokeOutline passes
            // &outlineSpans; y is the raster row, counted upward as FreeType does.
            auto* list = static_cast<core::array<SGlyphPixelSpan>*>(user);
            for (int i = 0; i < count; ++i)
            {
                SGlyphPixelSpan span;
                span.x = spans[i].x;
                span.y = y;
                span.width = spans[i].len;
                span.coverage = spans[i].coverage;
                list->push_back(span);
            }
        }

        void SGUITTGlyph::clear()
        {
            // Empty layers have null pages, so hasImages() turns false and, with failed reset, the
            // next rasterize() loads the glyph again.
            fill = SGlyphLayer();
            outline = SGlyphLayer();
            fillSpans.clear();
            outlineSpans.clear();
            failed = false;
        }

        bool SGUITTGlyph::normalizeSpans(core::array<SGlyphPixelSpan>& spans, core::recti& box)
        {
            if (spans.empty())
                return false;
            // Each span covers x to x + width on the single row y to y + 1; e.g. spans (x 2, y 5,
            // width 3) and (x 1, y 3, width 2) give the box (1,3)-(5,6).
            box = core::recti(spans[0].x, spans[0].y, spans[0].x + spans[0].width, spans[0].y + 1);
            for (u32 i = 1; i < spans.size(); ++i)
            {
                box.addInternalPoint(spans[i].x, spans[i].y);
                box.addInternalPoint(spans[i].x + spans[i].width, spans[i].y + 1);
            }
            const s32 height = box.getHeight();
            for (u32 i = 0; i < spans.size(); ++i)
            {
                spans[i].x -= box.UpperLeftCorner.X;
                spans[i].y -= box.UpperLeftCorner.Y;
                // The flip puts FreeType's highest row at row 0: in the example above the first
                // span moves to (1, 0) and the second to (0, 2).
                spans[i].y = (height - 1) - spans[i].y;
            }
            return true;
        }

        void SGUITTGlyph::rasterize(CGUITTFont* font, u32 glyphIndex, FT_Face face, u32 size, f32 newOutline,
                                    FT_Int32 loadFlags)
        {
            if (hasImages() || failed || !font || !face)
                return;
            // A width of 0 lets FreeType take the width from the pixel height.
            FT_Set_Pixel_Sizes(face, 0, size);
            if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
            {
                failed = true;
                return;
            }
            video::IVideoDriver* driver = font->getDriver();
            FT_GlyphSlot slot = face->glyph;
            // bitmap refers to the slot, which the outline's second FT_Load_Glyph overwrites, so
            // the fill image must be made before that load.
            const FT_Bitmap& bitmap = slot->bitmap;

            const video::ECOLOR_FORMAT format =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? video::ECF_A1R5G5B5 : video::ECF_A8R8G8B8;
            fill.offset = core::vector2di(slot->bitmap_left, slot->bitmap_top);
            fill.advance = slot->advance;
            core::recti area;
            CGUITTGlyphPage* page = font->allocateGlyphArea(area, format, bitmap.width, bitmap.rows);
            if (!page)
            {
                failed = true;
                return;
            }
            fill.page = page;
            fill.sourceRect = area;
            // The layer keeps its page and rectangle even when no image could be made, so
            // hasImages() is true and the glyph is not retried.
            if (const vostrel::CHeld<video::IImage> image = vostrel::adopt(makeFillImage(format, bitmap, driver)))
                page->queueImage(image.get(), area);

            // A zero thickness skips the outline layer; failures from here on leave failed unset,
            // so the fill layer stays on its own.
            if (newOutline == 0.0f)
                return;
            // FT_LOAD_NO_BITMAP gives strokeOutline a scalable outline instead of an embedded
            // bitmap; the caller's loadFlags are not used for this load.
            if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP) != 0)
                return;
            outline.advance = face->glyph->advance;
            FT_Library library = CGUITTFont::getLibrary();
            strokeOutline(&library, &face, newOutline);
            core::recti box;
            // The box keeps the spans' raster coordinates while the spans themselves are moved
            // into it, so the offset below is read from the box.
            if (!normalizeSpans(outlineSpans, box))
                return;
            // Offset: left edge, and the top edge above the baseline (FreeType's y points up).
            outline.offset = core::vector2di(box.UpperLeftCorner.X, box.LowerRightCorner.Y);
            core::recti outlineArea;
            CGUITTGlyphPage* outlinePage =
                font->allocateGlyphArea(outlineArea, video::ECF_A8R8G8B8, box.getWidth(), box.getHeight());
            if (!outlinePage)
                return;
            outline.page = outlinePage;
            outline.sourceRect = outlineArea;
            if (const vostrel::CHeld<video::IImage> image =
                    vostrel::adopt(makeOutlineImage(video::ECF_A8R8G8B8, driver, box.getWidth(), box.getHeight())))
                outlinePage->queueImage(image.get(), outlineArea);
        }

        bool SGUITTGlyph::strokeOutline(FT_Library* library, FT_Face* face, f32 thickness)
        {
            // A slot that is not an outline, such as a bitmap-only glyph, adds no spans.
            if (!library || !face || !*face || (*face)->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                return false;
            FT_Stroker stroker = nullptr;
            if (FT_Stroker_New(*library, &stroker) != 0)
                return false;
            // The thickness is in pixels, and the stroker takes 26.6 fixed point: 1.5 becomes 96.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(thickness * 64.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph((*face)->glyph, &glyph) != 0)
            {
                FT_Stroker_Done(stroker);
                return false;
            }
            // Only the outer border is kept (inside false); destroy true frees the copied glyph
            // and leaves the stroked one in glyph.
            FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
            if (glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            {
                FT_Outline* glyphOutline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
                FT_Raster_Params params = {};
                // FT_RASTER_FLAG_DIRECT sends each antialiased row to collectGraySpans instead of
                // drawing into a bitmap, so no target bitmap is set.
                params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
                params.gray_spans = collectGraySpans;
                params.user = &outlineSpans;
                FT_Outline_Render(*library, glyphOutline, &params);
            }
            FT_Stroker_Done(stroker);
            FT_Done_Glyph(glyph);
            // Returns true even when no spans were made; rasterize finds that out through
            // normalizeSpans.
            return true;
        }

        namespace
        {
            core::dimension2du roundedGraySize(video::IVideoDriver* driver, const core::dimension2du& size)
            {
                const bool npot = driver->queryFeature(video::EVDF_TEXTURE_NPOT);
                const bool nsquare = driver->queryFeature(video::EVDF_TEXTURE_NSQUARE);
                // Rounds up to a power of two, or to a square, only where the driver lacks that
                // support: on a driver without NPOT textures but with non-square ones, 11×21
                // becomes 16×32.
                return size.getOptimalSize(!npot, !nsquare, true);
            }
        }

        video::IImage* SGUITTGlyph::makeFillImage(video::ECOLOR_FORMAT format, const FT_Bitmap& bitmap,
                                                  video::IVideoDriver* driver)
        {
            if (!driver)
                return nullptr;
            // One spare pixel in each direction; e.g. a 10×12 mono bitmap gives 11×13, which is
            // then rounded up to a 16×16 image.
            const core::dimension2du raw(bitmap.width + 1, bitmap.rows + 1);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
            {
                const core::dimension2du size = raw.getOptimalSize(true, true, true);
                video::IImage* image = driver->createImage(format, size);
                if (!image)
                    return nullptr;
                // Every pixel starts as transparent white, so only covered pixels become visible.
                image->fill(video::SColor(0, 255, 255, 255));
                const u32 pitch = image->getPitch() / sizeof(u16);
                u16* pixels = static_cast<u16*>(image->lock());
                const unsigned char* bits = bitmap.buffer;
                // Mono rows hold one bit per pixel, most significant bit first: column 10 is bit
                // 0x20 of byte 1 of its row. Each set bit becomes an opaque white pixel.
                for (u32 row = 0; row < bitmap.rows; ++row)
                    for (u32 col = 0; col < bitmap.width; ++col)
                        if (bits[row * bitmap.pitch + col / 8] & (0x80 >> (col % 8)))
                            pixels[row * pitch + col] = 0xFFFF;
                image->unlock();
                return image;
            }
            // Other pixel modes, such as LCD or colour bitmaps, give no image.
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
                return nullptr;
            const core::dimension2du size = roundedGraySize(driver, raw);
            video::IImage* image = driver->createImage(format, size);
            if (!image)
                return nullptr;
            image->fill(video::SColor(0, 255, 255, 255));
            const u32 pitch = image->getPitch() / sizeof(u32);
            u32* pixels = static_cast<u32*>(image->lock());
            const float grays = static_cast<float>(bitmap.num_grays);
            for (u32 row = 0; row < bitmap.rows; ++row)
                for (u32 col = 0; col < bitmap.width; ++col)
                {
                    const float value = bitmap.buffer[row * bitmap.pitch + col];
                    // The gray value is scaled to 0..255 by num_grays: with 256 grays, a value of
                    // 128 gives alpha 127, which is ORed into the transparent white pixel.
                    const u32 alpha = static_cast<u32>(255.0f * value / grays);
                    pixels[row * pitch + col] |= alpha << 24;
                }
            image->unlock();
            return image;
        }

        video::IImage* SGUITTGlyph::makeOutlineImage(video::ECOLOR_FORMAT format, video::IVideoDriver* driver, u32 w,
                                                     u32 h)
        {
            // The spans must already be normalized so that they lie inside w×h.
            if (!driver || outlineSpans.empty())
                return nullptr;
            const core::dimension2du size = roundedGraySize(driver, core::dimension2du(w + 1, h + 1));
            video::IImage* image = driver->createImage(format, size);
            if (!image)
                return nullptr;
            image->fill(video::SColor(0, 255, 255, 255));
            for (u32 i = 0; i < outlineSpans.size(); ++i)
            {
                const SGlyphPixelSpan& span = outlineSpans[i];
                // Every pixel of the span gets the span's coverage as alpha over white.
                for (s32 x = 0; x < span.width; ++x)
                    image->setPixel(span.x + x, span.y, video::SColor(span.coverage, 255, 255, 255));
            }
            return image;
        }
    }
}
