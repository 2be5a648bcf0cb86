#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <irrArray.h>
#include <rect.h>
#include <vector2d.h>
#include <SColor.h>

namespace irr
{
    namespace video
    {
        class IVideoDriver;
        class IImage;
    }

    namespace gui
    {
        class CGUITTFont;
        class CGUITTGlyphPage;

        // One horizontal run of antialiased outline pixels (coverage 0 to 255).
        struct SGlyphPixelSpan
        {
            s32 x = 0;
            s32 y = 0;
            s32 width = 0;
            s32 coverage = 0;
        };

        // One image of a glyph.
        struct SGlyphLayer
        {
            // Null while the layer has no image.
            CGUITTGlyphPage* page = nullptr;
            core::recti sourceRect;
            // Left and top edge relative to the pen on the baseline (y up, as FreeType has it).
            core::vector2di offset;
            // 26.6 fixed point.
            FT_Vector advance = {0, 0};
        };

        // One glyph of a face: the filled image and, with an outline thickness, the stroked outline.
        struct SGUITTGlyph
        {
            // Loads both layers of a glyph that is not loaded yet. A glyph that FreeType cannot
            // load, or whose image fits no page, is marked failed and is not tried again until
            // the next clear().
            void rasterize(CGUITTFont* font, u32 glyphIndex, FT_Face face, u32 size, f32 newOutline,
                           FT_Int32 loadFlags);
            // Unloads the glyph.
            void clear();
            bool hasImages() const { return fill.page != nullptr || outline.page != nullptr; }
            // Fills the outline span list from the face's current glyph slot.
            bool strokeOutline(FT_Library* library, FT_Face* face, f32 thickness);

            // New images holding one reference for the caller, or null.
            video::IImage* makeFillImage(video::ECOLOR_FORMAT format, const FT_Bitmap& bitmap,
                                         video::IVideoDriver* driver);
            video::IImage* makeOutlineImage(video::ECOLOR_FORMAT format, video::IVideoDriver* driver, u32 w, u32 h);

            // The bounding box of the spans (from the first span's box, y + 1 at the bottom),
            // then every span moved to the box's top-left corner and flipped vertically.
            // Gives the box; false without spans.
            static bool normalizeSpans(core::array<SGlyphPixelSpan>& spans, core::recti& box);

            SGlyphLayer fill;
            SGlyphLayer outline;
            core::array<SGlyphPixelSpan> fillSpans;
            core::array<SGlyphPixelSpan> outlineSpans;
            bool failed = false;
        };

        // FreeType's gray-span callback: appends to the span list given as user data.
        void collectGraySpans(int y, int count, const FT_Span* spans, void* user);
    }
}
