// Draws result texts with umlauts and a sharp s through the custom-font static text on the
// OpenGL driver, reads the screen back and compares every glyph with FreeType's own rendering of
// that character, placed the way FreeType lays the line out (advances and kerning). A glyph drawn
// from the wrong code point (an umlaut as a plain vowel, a byte-wise widened character, a missing
// glyph) matches its substitute better than the right character, and the test fails.
//
// usage: umlautRender <screenshot.ppm>   (exit 77 without an X display)
#include "helpers/PlatformHelpers.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <irrlicht.h>
#include "font/CFontManager.h"
#include "font/CGUITTFont.h"
#include "gui/widgets/CGuiVostrelStaticText.h"
#include "support/ScreenShot.h"
#include "support/loadMargin.h"

namespace
{
    constexpr int Skip = 77;
    constexpr int Width = 640, Height = 200, Size = 24;

    // FreeType's own image of one character at the pixel size, as the font loads it.
    struct SReference
    {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<unsigned char> coverage;
    };

    SReference render(FT_Face face, wchar_t c)
    {
        SReference ref;
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) !=
            0)
            return ref;
        const FT_Bitmap& b = face->glyph->bitmap;
        ref.left = face->glyph->bitmap_left;
        ref.top = face->glyph->bitmap_top;
        ref.width = static_cast<int>(b.width);
        ref.rows = static_cast<int>(b.rows);
        for (int y = 0; y < ref.rows; ++y)
            for (int x = 0; x < ref.width; ++x)
                ref.coverage.push_back(b.buffer[y * b.pitch + x]);
        return ref;
    }

    // Mean absolute difference between the screen and the reference image placed at (x, y), over
    // the screen box (x0, y0)-(x1, y1), relative to the given ink (a glyph's total coverage).
    double mismatch(const testsupport::SScreenImage& shot, const SReference& ref, int x, int y, int x0, int y0, int x1,
                    int y1, double ink)
    {
        double diff = 0.0;
        for (int sy = y0; sy < y1; ++sy)
            for (int sx = x0; sx < x1; ++sx)
            {
                const int col = sx - x, row = sy - y;
                const bool inside = row >= 0 && col >= 0 && row < ref.rows && col < ref.width;
                const int expected = inside ? ref.coverage[row * ref.width + col] : 0;
                diff += std::abs(shot.grey(sx, sy) - expected);
            }
        return ink > 0 ? diff / ink : 1.0;
    }

    double inkOf(const SReference& ref)
    {
        double ink = 0.0;
        for (unsigned char v : ref.coverage)
            ink += v;
        return ink;
    }

    testsupport::SCheckList checks;
}

int main(int argc, char** argv)
{
    const std::string shotPath = argc > 1 ? argv[1] : "umlaut_render.ppm";
    if (!std::getenv("DISPLAY"))
    {
        std::printf("umlautRender: no X display; skipped\n");
        return Skip;
    }
    irr::IrrlichtDevice* device = testsupport::createShotDevice(Width, Height, nullptr, irr::ELL_WARNING);
    if (!device)
    {
        std::printf("umlautRender: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();

    vostrel::font::CFontManager* manager = new vostrel::font::CFontManager(env, nullptr);
    const std::string file = manager->findSystemFontFile("DejaVu Sans|Book");
    checks.check(!file.empty(), "DejaVu Sans is installed");
    manager->setDefaultSize(26); // base 24
    checks.check(manager->getDefaultSize() == Size, "the base size is 24");

    const std::wstring texts[] = {L"J\u00fcrgen Gr\u00f6\u00dfe wins the game",
                                  L"J\u00fcrgen Gr\u00f6\u00dfe gewinnt das Spiel", L"Zur\u00fcck zum Men\u00fc"};
    std::vector<irr::core::recti> boxes;
    for (int i = 0; i < 3; ++i)
    {
        boxes.emplace_back(10, 10 + 60 * i, Width - 10, 60 + 60 * i);
        auto* text = new vostrel::gui::CGuiVostrelStaticText(texts[i].c_str(), false, false, env,
                                                             env->getRootGUIElement(), -1, boxes.back(), manager);
        text->setOverrideColor(irr::video::SColor(255, 255, 255, 255));
        text->setWordWrap(false);
        text->setCustomFont("DejaVu Sans|Book", 100);
        checks.check(text->getOverrideFont() != nullptr, "the static text has its own font");
        text->drop();
    }

    // The frames may reach the screen late on a loaded machine: the program draws and looks
    // again (after the four frames it always draws) until every line shows white ink, for at most
    // 15 s times the load margin.
    const auto textsDeadline = testsupport::loadedDeadline(15);
    const auto giveUp = std::chrono::steady_clock::now() + textsDeadline;
    bool shotTaken = false;
    bool read = false;
    testsupport::SScreenImage shot;
    for (int frame = 1;; ++frame)
    {
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        env->drawAll();
        driver->endScene();
        testsupport::syncDisplay(driver);
        const irr::core::position2di origin = testsupport::windowOrigin(driver);
        const irr::core::recti window(origin, irr::core::dimension2di(Width, Height));
        shotTaken = testsupport::takeScreenshot(shotPath, &window);
        read = shotTaken && readPpm(shotPath, shot) && shot.width == Width && shot.height == Height;
        int linesDrawn = 0;
        for (const irr::core::recti& box : boxes)
        {
            bool ink = false;
            for (int y = box.UpperLeftCorner.Y; y < box.LowerRightCorner.Y && !ink; ++y)
                for (int x = box.UpperLeftCorner.X; x < box.LowerRightCorner.X && !ink; ++x)
                    ink = read && shot.grey(x, y) > 200;
            linesDrawn += ink ? 1 : 0;
        }
        if (frame >= 4 && linesDrawn == static_cast<int>(boxes.size()))
            break;
        if (std::chrono::steady_clock::now() > giveUp)
        {
            std::fprintf(
                stderr, "umlautRender: timed out after %lld s waiting for the %d lines to be drawn (%d are)\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(textsDeadline).count()),
                static_cast<int>(boxes.size()), linesDrawn);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    checks.check(shotTaken, "import ran");
    checks.check(read, "the screenshot can be read");

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!read || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0)
    {
        checks.check(false, "FreeType opens the font");
        manager->drop();
        device->drop();
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, Size);
    const int ascender = static_cast<int>(face->size->metrics.ascender / 64);
    // The plain letters an umlaut or sharp s would turn into when drawn from the wrong code.
    const std::map<wchar_t, wchar_t> substitute = {{L'\u00fc', L'u'}, {L'\u00f6', L'o'}, {L'\u00df', L's'}};

    for (int line = 0; line < 3 && read; ++line)
    {
        const std::wstring& text = texts[line];
        int pen = boxes[line].UpperLeftCorner.X;
        FT_UInt previous = 0;
        double total = 0.0;
        int glyphs = 0;
        for (wchar_t c : text)
        {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
            if (previous && index && FT_HAS_KERNING(face))
            {
                FT_Vector delta;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
                pen += static_cast<int>(delta.x / 64);
            }
            const SReference ref = render(face, c);
            const int x = pen + ref.left;
            const int y = boxes[line].UpperLeftCorner.Y + ascender - ref.top;
            if (ref.width > 0 && ref.rows > 0)
            {
                // The glyph's box grown by a pixel: the dots of an umlaut lie inside it.
                const int x0 = x - 1, y0 = y - 1, x1 = x + ref.width + 1, y1 = y + ref.rows + 1;
                const double ink = inkOf(ref);
                const double own = mismatch(shot, ref, x, y, x0, y0, x1, y1, ink);
                total += own;
                ++glyphs;
                auto other = substitute.find(c);
                if (other != substitute.end())
                {
                    // Compare at the substitute's own placement: the pen is the same.
                    const SReference plain = render(face, other->second);
                    const double wrong =
                        mismatch(shot, plain, pen + plain.left, boxes[line].UpperLeftCorner.Y + ascender - plain.top,
                                 x0, y0, x1, y1, ink);
                    char what[200];
                    std::snprintf(what, sizeof what, "line %d: U+%04X matches its glyph (%.2f) and not U+%04X (%.2f)",
                                  line, static_cast<unsigned>(c), own, static_cast<unsigned>(other->second), wrong);
                    // The dots are about a sixth of an umlaut's ink.
                    checks.check(own < 0.35 && wrong > own + 0.08, what);
                }
            }
            FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT);
            pen += static_cast<int>(face->glyph->advance.x / 64);
            previous = index;
        }
        char what[200];
        std::snprintf(what, sizeof what,
                      "line %d: the whole line matches FreeType's glyphs (mean mismatch %.3f over %d glyphs)", line,
                      glyphs ? total / glyphs : 1.0, glyphs);
        checks.check(glyphs > 10 && total / glyphs < 0.25, what);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    manager->drop();
    device->drop();
    std::printf("umlautRender: %s (%s)\n", checks.failures ? "FAILED" : "ok", shotPath.c_str());
    return checks.failures ? 1 : 0;
}
