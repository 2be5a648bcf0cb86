// A font made before the first frame but first drawn after it, as the fonts of a dialog the menu
// does not show yet: until then it has no page texture and its CJK fallback holds no glyphs;
// drawn later, at 54 px, "Ag" from its own face and a Chinese character from the fallback face
// are on the screen as FreeType renders them; between frames the manager makes the pages of the
// fonts, not of the fallbacks, one at a time. A page that never gets its texture, a fallback
// whose pages are not brought up to date when the font draws, or a fallback made with every
// basic Latin glyph fails here.
//
// usage: deferredGlyphsRender <screenshot.ppm>   (exit 77 without an X display)
#include "helpers/PlatformHelpers.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <irrlicht.h>
#include "font/CFontManager.h"
#include "font/CGUITTFont.h"
#include "helpers/releaseTextureImage.h"
#include "support/ScreenShot.h"

namespace
{
    constexpr int Skip = 77;
    constexpr int Width = 480, Height = 160, SmallSize = 18, BigSize = 54;
    const irr::core::position2di BigTextAt(20, 60);

    struct SGlyphImage
    {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<unsigned char> coverage;
    };

    SGlyphImage renderGlyph(FT_Face face, wchar_t c)
    {
        SGlyphImage image;
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) !=
            0)
            return image;
        const FT_Bitmap& b = face->glyph->bitmap;
        image.left = face->glyph->bitmap_left;
        image.top = face->glyph->bitmap_top;
        image.width = static_cast<int>(b.width);
        image.rows = static_cast<int>(b.rows);
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.width; ++x)
                image.coverage.push_back(b.buffer[y * b.pitch + x]);
        return image;
    }

    // Mean absolute difference of the screen and the glyph placed at (x, y), over the glyph's box
    // grown by a pixel, relative to the glyph's ink (white on black).
    double glyphMismatch(const testsupport::SScreenImage& shot, const SGlyphImage& g, int x, int y)
    {
        double diff = 0.0, ink = 0.0;
        for (unsigned char v : g.coverage)
            ink += v;
        for (int sy = y - 1; sy < y + g.rows + 1; ++sy)
            for (int sx = x - 1; sx < x + g.width + 1; ++sx)
            {
                const int col = sx - x, row = sy - y;
                const bool inside = row >= 0 && col >= 0 && row < g.rows && col < g.width;
                const int expected = inside ? g.coverage[row * g.width + col] : 0;
                const int seen = sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height ? shot.grey(sx, sy) : 0;
                diff += std::abs(seen - expected);
            }
        return ink > 0 ? diff / ink : 1.0;
    }

    // The fallback of font made from the file whose name ends in tail; null when it has none.
    irr::gui::CGUITTFont* fallbackOf(const irr::gui::CGUITTFont* font, const std::string& tail)
    {
        for (irr::u32 i = 0; i < font->getFallbackCount(); ++i)
        {
            const std::string file = font->getFallback(i)->getFileName().c_str();
            if (file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
                return font->getFallback(i);
        }
        return nullptr;
    }

    bool anyPageTexture(const irr::gui::CGUITTFont* font)
    {
        for (irr::u32 i = 0; i < font->getPageCount(); ++i)
            if (font->getPageTexture(i) != nullptr)
                return true;
        return false;
    }

    // Whether the engine keeps a system-memory copy of a page texture of the font: the glyphs
    // go to the driver's texture directly, so none should be left to drop.
    bool anyPageCopy(const irr::gui::CGUITTFont* font)
    {
        bool kept = false;
        for (irr::u32 i = 0; i < font->getPageCount(); ++i)
            kept = vostrel::releaseTextureImage(font->getPageTexture(i)) || kept;
        return kept;
    }

    testsupport::SCheckList checks;
}

int main(int argc, char** argv)
{
    const std::string shotPath = argc > 1 ? argv[1] : "deferred_glyphs.ppm";
    if (!std::getenv("DISPLAY"))
    {
        std::printf("deferredGlyphsRender: no X display; skipped\n");
        return Skip;
    }
    irr::IrrlichtDevice* device = testsupport::createShotDevice(Width, Height, nullptr, irr::ELL_WARNING);
    if (!device)
    {
        std::printf("deferredGlyphsRender: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();

    vostrel::font::CFontManager* manager = new vostrel::font::CFontManager(env, nullptr);
    const std::string latinFile = manager->findSystemFontFile("DejaVu Sans|Book");
    const std::string cjkName = vostrel::font::CFontManager::getFallbackFiles()[1];
    const std::string cjkFile = vostrel::getFontFolder() + "/" + cjkName;
    checks.check(!latinFile.empty(), "DejaVu Sans is installed");
    auto* small = static_cast<irr::gui::CGUITTFont*>(manager->getFont("DejaVu Sans|Book", SmallSize));
    auto* big = static_cast<irr::gui::CGUITTFont*>(manager->getFont("DejaVu Sans|Book", BigSize));
    irr::gui::CGUITTFont* cjk = big != nullptr ? fallbackOf(big, cjkName) : nullptr;
    if (small == nullptr || big == nullptr || cjk == nullptr)
    {
        checks.check(false, "the manager makes DejaVu Sans at 18 and 54 px, with the CJK fallback " + cjkFile);
        manager->drop();
        device->drop();
        return 1;
    }
    // Made, not drawn: the basic Latin glyphs are there, their page has no texture yet; the
    // fallback has only the few glyphs of its own line metrics.
    checks.check(big->getPageCount() >= 1 && !anyPageTexture(big), "the 54 px font has pages but no texture");
    checks.check(cjk->getGlyphSlotCount() < 16, "the fallback holds " + std::to_string(cjk->getGlyphSlotCount()) +
                                                    " glyphs, not the basic Latin ones");

    const std::wstring bigText = L"Ag\u674E";
    const irr::video::SColor white(255, 255, 255, 255);
    // The first frame shows only the small font; the big one comes with the second.
    for (int frame = 0; frame < 4; ++frame)
    {
        const auto frameStart = std::chrono::steady_clock::now();
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        small->draw(L"first frame", irr::core::recti(20, 10, 300, 40), white);
        if (frame > 0)
            big->draw(bigText.c_str(), irr::core::recti(BigTextAt, irr::core::dimension2di(400, 90)), white);
        driver->endScene();
        // Said, not checked: what the frame that makes the deferred pages costs.
        std::printf("deferredGlyphsRender: frame %d took %lld ms\n", frame,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - frameStart)
                                               .count()));
        if (frame == 0)
            checks.check(anyPageTexture(small) && !anyPageTexture(big) && !anyPageTexture(cjk),
                         "after the first frame only the drawn font has a page texture");
        testsupport::syncDisplay(driver);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    checks.check(anyPageTexture(big) && anyPageTexture(cjk), "drawn, the font and its fallback have page textures");
    checks.check(!anyPageCopy(small) && !anyPageCopy(big) && !anyPageCopy(cjk),
                 "the engine keeps no copy of a drawn page");

    const irr::core::position2di origin = testsupport::windowOrigin(driver);
    const irr::core::recti window(origin, irr::core::dimension2di(Width, Height));
    checks.check(testsupport::takeScreenshot(shotPath, &window), "import ran");
    testsupport::SScreenImage shot;
    const bool read = readPpm(shotPath, shot);
    checks.check(read && shot.width == Width && shot.height == Height, "the screenshot can be read");

    FT_Library library = nullptr;
    FT_Face latinFace = nullptr, cjkFace = nullptr;
    if (!read || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, latinFile.c_str(), 0, &latinFace) != 0 ||
        FT_New_Face(library, cjkFile.c_str(), 0, &cjkFace) != 0)
    {
        checks.check(false, "FreeType opens DejaVu Sans and the CJK face " + cjkFile);
        manager->drop();
        device->drop();
        return 1;
    }
    FT_Set_Pixel_Sizes(latinFace, 0, BigSize);
    FT_Set_Pixel_Sizes(cjkFace, 0, BigSize);
    const std::vector<irr::gui::CGUITTFont::SCharacterSpan> spans = big->getCharacterSpans(bigText.c_str());
    checks.check(spans.size() == bigText.size(), "the line has a span per character");
    for (std::size_t i = 0; i < bigText.size() && i < spans.size(); ++i)
    {
        const wchar_t c = bigText[i];
        FT_Face face = FT_Get_Char_Index(latinFace, static_cast<FT_ULong>(c)) != 0 ? latinFace : cjkFace;
        const SGlyphImage g = renderGlyph(face, c);
        const int x = BigTextAt.X + spans[i].left + g.left;
        const int y = BigTextAt.Y + big->getAscender() - g.top;
        double best = 1e9;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                best = std::min(best, glyphMismatch(shot, g, x + dx, y + dy));
        char what[200];
        std::snprintf(what, sizeof what,
                      "U+%04X, drawn after the first frame, is as its face renders it (mismatch %.2f)",
                      static_cast<unsigned>(c), best);
        checks.check(g.width > 0 && best < 0.35, what);
    }

    // Between frames the manager makes the pages of a font made later, one per call, and not
    // those of its fallbacks.
    auto* later = static_cast<irr::gui::CGUITTFont*>(manager->getFont("DejaVu Sans|Book", 40));
    irr::gui::CGUITTFont* laterCjk = later != nullptr ? fallbackOf(later, cjkName) : nullptr;
    checks.check(later != nullptr && laterCjk != nullptr && !anyPageTexture(later), "a 40 px font has no texture yet");
    int made = 0;
    while (made < 100 && manager->makeNextPageTexture())
        ++made;
    checks.check(made == 1, "one page is made between frames (" + std::to_string(made) + ")");
    checks.check(later != nullptr && anyPageTexture(later) && laterCjk != nullptr && !anyPageTexture(laterCjk),
                 "the 40 px font has its page texture, its fallback none");
    checks.check(later != nullptr && !anyPageCopy(later), "the engine keeps no copy of a page made between frames");

    FT_Done_Face(latinFace);
    FT_Done_Face(cjkFace);
    FT_Done_FreeType(library);
    manager->drop();
    device->drop();
    std::printf("deferredGlyphsRender: %s (%s)\n", checks.failures ? "FAILED" : "ok", shotPath.c_str());
    return checks.failures ? 1 : 0;
}
