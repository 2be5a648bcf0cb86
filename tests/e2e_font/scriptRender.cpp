// Draws "李雷" and "Дмитрий" in the turn indicators (a tab holding the centred "DropName" text,
// as the GUI file has them) through the font manager's TrueType fonts on the OpenGL driver,
// reads the screen back and compares every glyph with FreeType's own rendering of that
// character by the face that holds it: DejaVu Sans for Cyrillic, the CJK fallback face for the
// Chinese characters. A glyph left out, drawn as a blank or as the replacement glyph matches
// worse than the threshold. A character that no installed face holds is drawn as U+FFFD.
//
// usage: scriptRender <screenshot.ppm>   (exit 77 without an X display)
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
#include "gui/widgets/CGuiVostrelStaticText.h"
#include "support/ScreenShot.h"

namespace
{
    constexpr int Skip = 77;
    constexpr int Width = 640, Height = 160, Size = 24;

    struct SGlyphImage
    {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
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
        image.advance = static_cast<int>(face->glyph->advance.x / 64);
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.width; ++x)
                image.coverage.push_back(b.buffer[y * b.pitch + x]);
        return image;
    }

    // Mean absolute difference of the screen and the glyph placed at (x, y), over the glyph's box
    // grown by a pixel, relative to the glyph's ink.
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

    testsupport::SCheckList checks;
}

int main(int argc, char** argv)
{
    const std::string shotPath = argc > 1 ? argv[1] : "script_render.ppm";
    if (!std::getenv("DISPLAY"))
    {
        std::printf("scriptRender: no X display; skipped\n");
        return Skip;
    }
    irr::IrrlichtDevice* device = testsupport::createShotDevice(Width, Height, nullptr, irr::ELL_WARNING);
    if (!device)
    {
        std::printf("scriptRender: no OpenGL device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();

    vostrel::font::CFontManager* manager = new vostrel::font::CFontManager(env, nullptr);
    const std::string latinFile = manager->findSystemFontFile("DejaVu Sans|Book");
    const std::string cjkFile = vostrel::getFontFolder() + "/" + vostrel::font::CFontManager::getFallbackFiles()[1];
    checks.check(!latinFile.empty(), "DejaVu Sans is installed");
    manager->setDefaultSize(26); // base 24
    checks.check(manager->getDefaultSize() == Size, "the base size is 24");

    // Two turn indicators; the last text holds a character no installed face has (U+0F00).
    const std::wstring texts[] = {L"\u674E\u96F7", L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439", L"a\u0F00b"};
    std::vector<irr::core::recti> boxes;
    std::vector<vostrel::gui::CGuiVostrelStaticText*> labels;
    for (int i = 0; i < 3; ++i)
    {
        const irr::core::recti tabRect(10 + 210 * i, 20, 190 + 210 * i, 100);
        irr::gui::IGUITab* tab = env->addTab(tabRect);
        tab->setDrawBackground(true);
        tab->setBackgroundColor(irr::video::SColor(255, 0, 0, 0));
        boxes.emplace_back(tabRect.UpperLeftCorner + irr::core::position2di(6, 4),
                           tabRect.UpperLeftCorner + irr::core::position2di(174, 76));
        auto* text = new vostrel::gui::CGuiVostrelStaticText(texts[i].c_str(), false, false, env, tab, -1,
                                                             irr::core::recti(6, 4, 174, 76), manager);
        text->setOverrideColor(irr::video::SColor(255, 255, 255, 255));
        text->setTextAlignment(irr::gui::EGUIA_CENTER, irr::gui::EGUIA_CENTER);
        text->setWordWrap(false);
        text->setCustomFont("DejaVu Sans|Book", 100);
        checks.check(text->getOverrideFont() != nullptr, "the turn indicator's text has its own font");
        labels.push_back(text);
        text->drop();
    }

    for (int i = 0; i < 4; ++i)
    {
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        env->drawAll();
        driver->endScene();
        testsupport::syncDisplay(driver);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const irr::core::position2di origin = testsupport::windowOrigin(driver);
    const irr::core::recti window(origin, irr::core::dimension2di(Width, Height));
    checks.check(testsupport::takeScreenshot(shotPath, &window), "import ran");
    testsupport::SScreenImage shot;
    const bool read = readPpm(shotPath, shot);
    checks.check(read && shot.width == Width && shot.height == Height, "the screenshot can be read");

    FT_Library library = nullptr;
    FT_Face latin = nullptr, cjk = nullptr;
    if (!read || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, latinFile.c_str(), 0, &latin) != 0 ||
        FT_New_Face(library, cjkFile.c_str(), 0, &cjk) != 0)
    {
        checks.check(false, "FreeType opens DejaVu Sans and the CJK face " + cjkFile);
        manager->drop();
        device->drop();
        return 1;
    }
    FT_Set_Pixel_Sizes(latin, 0, Size);
    FT_Set_Pixel_Sizes(cjk, 0, Size);
    const int ascender = static_cast<int>(latin->size->metrics.ascender / 64);

    for (int line = 0; line < 3; ++line)
    {
        // The glyphs the text should show, each from the face that holds it; U+FFFD for one no
        // face holds.
        std::vector<SGlyphImage> glyphs;
        int width = 0;
        for (wchar_t c : texts[line])
        {
            FT_Face face = FT_Get_Char_Index(latin, static_cast<FT_ULong>(c)) != 0 ? latin
                           : FT_Get_Char_Index(cjk, static_cast<FT_ULong>(c)) != 0 ? cjk
                                                                                   : nullptr;
            glyphs.push_back(face ? renderGlyph(face, c) : renderGlyph(latin, static_cast<wchar_t>(0xFFFD)));
            width += glyphs.back().advance;
        }
        // Centred in the box as the font centres: (box - text) / 2 on both axes.
        irr::gui::IGUIFont* font = labels[line]->getOverrideFont();
        const irr::core::dimension2du drawn = font->getDimension(texts[line].c_str());
        checks.check(static_cast<int>(drawn.Width) == width, "line " + std::to_string(line) + ": the font's width " +
                                                                 std::to_string(drawn.Width) + " is FreeType's " +
                                                                 std::to_string(width));
        const irr::core::recti& box = boxes[line];
        int pen = box.UpperLeftCorner.X + ((box.getWidth() - static_cast<int>(drawn.Width)) >> 1);
        const int top = box.UpperLeftCorner.Y + ((box.getHeight() - static_cast<int>(drawn.Height)) >> 1);
        for (std::size_t i = 0; i < glyphs.size(); ++i)
        {
            const SGlyphImage& g = glyphs[i];
            if (g.width > 0 && g.rows > 0)
            {
                // The best match within a pixel either way (the static text may round the centre).
                double best = 1e9;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::min(best, glyphMismatch(shot, g, pen + g.left + dx, top + ascender - g.top + dy));
                char what[200];
                std::snprintf(what, sizeof what, "line %d: U+%04X is drawn as the face renders it (mismatch %.2f)",
                              line, static_cast<unsigned>(texts[line][i]), best);
                checks.check(best < 0.35, what);
            }
            pen += g.advance;
        }
    }
    FT_Done_Face(latin);
    FT_Done_Face(cjk);
    FT_Done_FreeType(library);
    manager->drop();
    device->drop();
    std::printf("scriptRender: %s (%s)\n", checks.failures ? "FAILED" : "ok", shotPath.c_str());
    return checks.failures ? 1 : 0;
}
