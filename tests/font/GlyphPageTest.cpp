#include <ft2build.h>
#include FT_FREETYPE_H
#include "FontTestSupport.h"
#include "font/CGUITTFont.h"
#include "font/CGUITTGlyphPage.h"
#include "font/SGUITTGlyph.h"

using irr::gui::CGUITTFont;
using irr::gui::CGUITTGlyphPage;
using irr::gui::SGlyphPixelSpan;
using irr::gui::SGUITTGlyph;

namespace
{
    using GlyphPageTest = NullDeviceFixture;

    TEST(GlyphPageSize, FollowsThePixelSizeAndTheLimit)
    {
        const irr::core::dimension2du big(65536, 65536);
        const struct
        {
            irr::u32 size;
            irr::u32 side;
        } table[] = {{1, 256},   {21, 256},  {22, 512},   {42, 512},   {43, 1024},
                     {84, 1024}, {85, 2048}, {168, 2048}, {169, 4096}, {512, 4096}};
        for (const auto& row : table)
        {
            EXPECT_EQ(CGUITTFont::pageSizeFor(row.size, big), irr::core::dimension2du(row.side, row.side)) << row.size;
        }
        // A limit smaller in either direction replaces the whole size.
        EXPECT_EQ(CGUITTFont::pageSizeFor(169, irr::core::dimension2du(2048, 8192)),
                  irr::core::dimension2du(2048, 8192));
        EXPECT_EQ(CGUITTFont::pageSizeFor(18, irr::core::dimension2du(100, 300)), irr::core::dimension2du(100, 300));
    }

    TEST_F(GlyphPageTest, ShelfPackingReservesTouchingAreasAndOpensShelvesAtTheLowestBottom)
    {
        CGUITTGlyphPage page(driver, "page");
        irr::core::recti area;
        EXPECT_FALSE(page.reserveArea(area, 1, 1)) << "not set up yet";
        ASSERT_TRUE(page.createTexture(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(256, 256)));
        // The null driver's texture is 0 x 0: the page keeps the size it asked for.
        EXPECT_EQ(page.getSize(), irr::core::dimension2du(256, 256));

        ASSERT_TRUE(page.reserveArea(area, 200, 10));
        EXPECT_EQ(area, irr::core::recti(0, 0, 200, 10));
        ASSERT_TRUE(page.reserveArea(area, 40, 25));
        EXPECT_EQ(area, irr::core::recti(200, 0, 240, 25));
        // A 30 x 20 glyph with the cursor at 240 opens a new shelf at the lowest bottom (25).
        ASSERT_TRUE(page.reserveArea(area, 30, 20));
        EXPECT_EQ(area, irr::core::recti(0, 25, 30, 45));
        EXPECT_EQ(page.getShelf(), irr::core::recti(0, 25, 30, 45));
        // A space: an empty area at the cursor.
        ASSERT_TRUE(page.reserveArea(area, 0, 0));
        EXPECT_EQ(area, irr::core::recti(30, 25, 30, 25));
        // Too tall for what is left, and wider than the page.
        // Too tall for the current shelf (top 25) and for a new one (at 45); wider than the page.
        EXPECT_FALSE(page.reserveArea(area, 10, 256 - 24));
        EXPECT_FALSE(page.reserveArea(area, 257, 1));
        ASSERT_TRUE(page.reserveArea(area, 10, 256 - 25));
        EXPECT_EQ(area, irr::core::recti(30, 25, 40, 256));
    }

    TEST_F(GlyphPageTest, UploadToleratesATextureThatCannotBeLocked)
    {
        CGUITTGlyphPage page(driver, "page");
        ASSERT_TRUE(page.createTexture(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(256, 256)));
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
        page.queueImage(image, irr::core::recti(0, 0, 3, 3));
        page.queueImage(nullptr, irr::core::recti(0, 0, 3, 3));
        EXPECT_EQ(page.getPendingCount(), 1u);
        EXPECT_EQ(image->getReferenceCount(), 2);
        page.uploadPendingImages();
        EXPECT_EQ(page.getPendingCount(), 0u);
        EXPECT_EQ(image->getReferenceCount(), 1);
        image->drop();
    }

    TEST(GlyphSpans, BoundingBoxAndVerticalFlip)
    {
        irr::core::array<SGlyphPixelSpan> spans;
        spans.push_back({5, 10, 4, 255}); // x 5..9 at y 10
        spans.push_back({3, 12, 2, 128}); // x 3..5 at y 12
        irr::core::recti box;
        ASSERT_TRUE(SGUITTGlyph::normalizeSpans(spans, box));
        EXPECT_EQ(box, irr::core::recti(3, 10, 9, 13));
        // Moved to the box corner, y flipped within the box height 3.
        EXPECT_EQ(spans[0].x, 2);
        EXPECT_EQ(spans[0].y, 2);
        EXPECT_EQ(spans[1].x, 0);
        EXPECT_EQ(spans[1].y, 0);
        irr::core::array<SGlyphPixelSpan> none;
        EXPECT_FALSE(SGUITTGlyph::normalizeSpans(none, box));
    }

    TEST_F(GlyphPageTest, FillImagesCarryCoverageAsAlphaAndMonochromeBits)
    {
        unsigned char gray[] = {255, 0, 128, 64};
        FT_Bitmap bitmap = {};
        bitmap.rows = 2;
        bitmap.width = 2;
        bitmap.pitch = 2;
        bitmap.buffer = gray;
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        SGUITTGlyph glyph;
        irr::video::IImage* image = glyph.makeFillImage(irr::video::ECF_A8R8G8B8, bitmap, driver);
        ASSERT_NE(image, nullptr);
        // (w + 1) x (h + 1), rounded to a power of two where the driver needs it.
        const bool npot = driver->queryFeature(irr::video::EVDF_TEXTURE_NPOT);
        EXPECT_EQ(image->getDimension(), npot ? irr::core::dimension2du(3, 3) : irr::core::dimension2du(4, 4));
        EXPECT_EQ(image->getPixel(0, 0).color, 0xFEFFFFFFu) << "full coverage gives alpha 254 of 256 levels";
        EXPECT_EQ(image->getPixel(1, 0).color, 0x00FFFFFFu);
        EXPECT_EQ(image->getPixel(0, 1).getAlpha(), 127u);
        EXPECT_EQ(image->getPixel(2, 2).color, 0x00FFFFFFu) << "the margin is transparent white";
        image->drop();

        unsigned char mono[] = {0xA0, 0x00, 0x40, 0x00}; // row 0: columns 0 and 2; row 1: column 1
        bitmap.width = 3;
        bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
        bitmap.buffer = mono;
        image = glyph.makeFillImage(irr::video::ECF_A1R5G5B5, bitmap, driver);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getDimension(), irr::core::dimension2du(4, 4)) << "square power of two";
        EXPECT_EQ(image->getPixel(0, 0).getAlpha(), 255u);
        EXPECT_EQ(image->getPixel(1, 0).getAlpha(), 0u);
        EXPECT_EQ(image->getPixel(2, 0).getAlpha(), 255u);
        EXPECT_EQ(image->getPixel(1, 1).getAlpha(), 255u);
        EXPECT_EQ(image->getPixel(0, 1).getAlpha(), 0u);
        image->drop();

        bitmap.pixel_mode = FT_PIXEL_MODE_LCD;
        EXPECT_EQ(glyph.makeFillImage(irr::video::ECF_A8R8G8B8, bitmap, driver), nullptr);
    }

    TEST_F(GlyphPageTest, PagesAreNamedAndAddedOnlyWhenAGlyphCanFit)
    {
        CGUITTFont* font = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 18);
        ASSERT_NE(font, nullptr);
        ASSERT_GE(font->getPageCount(), 1u);
        EXPECT_STREQ(font->getPage(0)->getName().c_str(), "TTFGlyphPage_DejaVu Sans.Book.18.0_0");
        EXPECT_EQ(font->getPage(0)->getSize(), irr::core::dimension2du(256, 256));
        EXPECT_EQ(font->getPageCount(), 1u) << "codes 0 to 126 at 18 px fit one 256 page";
        // The page's texture is made when a glyph on it is first drawn.
        EXPECT_EQ(font->getPageTexture(0), nullptr);
        font->draw(L"A", irr::core::recti(0, 0, 100, 100), irr::video::SColor(255, 0, 0, 0));
        EXPECT_NE(font->getPageTexture(0), nullptr);
        EXPECT_EQ(font->getPageTexture(1), nullptr);
        font->drop();

        // Pages of at most 8 x 8: a 40 px capital fits none, so no page is made for it, and the
        // glyph is not tried again (no page per look-up or draw).
        font = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 40);
        ASSERT_NE(font, nullptr);
        font->setMaxPageSize(irr::core::dimension2du(8, 8));
        font->resetGlyphs();
        EXPECT_EQ(font->getPageCount(), 0u);
        const irr::u32 index = font->lookupGlyph(L'W');
        ASSERT_NE(index, 0u);
        EXPECT_EQ(font->getPageCount(), 0u);
        EXPECT_TRUE(font->getGlyph(index)->failed);
        EXPECT_FALSE(font->getGlyph(index)->hasImages());
        for (int i = 0; i < 20; ++i)
            font->draw(L"WWW", irr::core::recti(0, 0, 100, 100), irr::video::SColor(255, 0, 0, 0));
        EXPECT_EQ(font->getPageCount(), 0u);
        EXPECT_EQ(font->getCharacterWidth(L'W'), 0u) << "a glyph that did not load has no width";
        // A small glyph still fits an 8 x 8 page.
        font->lookupGlyph(L'.');
        EXPECT_EQ(font->getPageCount(), 1u);
        EXPECT_EQ(font->getPage(0)->getSize(), irr::core::dimension2du(8, 8));
        font->drop();
    }
}
