// Draws many distinct strings with one TrueType font and reports the time per drawn string and
// the resident memory before and after. Once the glyph pages hold every character used, drawing
// must add neither pages nor memory.
//
// With --wrap it wraps lines of 2,000, 20,000, 200,000 and 2,000,000 characters with the same
// font into the rows of a 600-pixel log display instead (a log line of Latin words, then one of
// names in other scripts), and reports the seconds each line takes and the time per character
// beside the shortest line's (a wrapping whose work grows with the line's length keeps that
// ratio near 1).
//
// usage: bench_font [--strings N] [--null] [--smoke] [--wrap]
//   --null   the null driver (no display needed; layout and glyph look-up only)
//   --smoke  a short run that only checks the pages and memory stay flat (for ctest)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>
#include <irrlicht.h>
#include "font/CFontManager.h"
#include "font/CGUITTFont.h"
#include "gui/tree/wrapText.h"

namespace
{
    long residentKiB()
    {
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    // The i-th distinct string: a result text with a name made from the number.
    std::wstring makeString(int i)
    {
        static const wchar_t* names[] = {L"J\u00fcrgen", L"Gr\u00f6\u00dfe", L"Player", L"\u00c4rger", L"Zo\u00eb"};
        std::wstring text = names[i % 5];
        text += L" ";
        text += std::to_wstring(i);
        text += (i & 1) ? L" wins the game" : L" gewinnt das Spiel";
        return text;
    }
}

int main(int argc, char** argv)
{
    int strings = 10000;
    bool useNull = std::getenv("DISPLAY") == nullptr;
    bool smoke = false;
    bool wrap = false;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--strings") && i + 1 < argc)
            strings = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--null"))
            useNull = true;
        else if (!std::strcmp(argv[i], "--smoke"))
            smoke = true;
        else if (!std::strcmp(argv[i], "--wrap"))
            wrap = true;
    }
    if (smoke)
        strings = 1000;

    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = useNull ? irr::video::EDT_NULL : irr::video::EDT_OPENGL;
    parameters.WindowSize = irr::core::dimension2du(800, 600);
    parameters.Vsync = false;
    parameters.LoggingLevel = irr::ELL_WARNING;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    if (!device)
    {
        std::fprintf(stderr, "bench_font: no device\n");
        return 1;
    }
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    vostrel::font::CFontManager* manager = new vostrel::font::CFontManager(device->getGUIEnvironment(), nullptr);
    auto* font = static_cast<irr::gui::CGUITTFont*>(manager->getFont("DejaVu Sans|Book", 18));
    if (!font)
    {
        std::fprintf(stderr, "bench_font: DejaVu Sans is missing\n");
        return 1;
    }
    const irr::video::SColor white(255, 255, 255, 255);

    if (wrap)
    {
        // Words of a log line (a name, a path, numbers), the same mix at every length; and a
        // line of names in other scripts (Arabic and Hebrew drawn right to left, Chinese and
        // Japanese from the fallback face, letters with combining marks).
        const std::wstring latinWords = L"CCommandGameScene: turn indicator 1 shows J\u00fcrgen "
                                        L"/usr/share/fonts/truetype/dejavu 12345 ";
        const std::wstring mixedWords = L"Player \u0639\u0644\u064a (\u05e9\u05e8) wins against "
                                        L"\u4f60\u597d\u4e16\u754c \u3053\u3093\u306b\u3061\u306f "
                                        L"Zoe\u0308 A\u0301V 12345 ";
        for (const std::wstring* words : {&latinWords, &mixedWords})
        {
            double firstPerCharacter = 0.0;
            for (const std::size_t length : {2000u, 20000u, 200000u, 2000000u})
            {
                std::wstring text;
                while (text.size() < length)
                    text += *words;
                text.resize(length);
                const auto begun = std::chrono::steady_clock::now();
                const std::size_t rows = vostrel::gui::wrapText(font, text, 600).size();
                const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
                const double perCharacter = taken / static_cast<double>(length);
                if (firstPerCharacter == 0.0)
                    firstPerCharacter = perCharacter;
                std::printf("bench_font: wrapping %zu characters (%s) into %zu rows: %.4f s, %.3f us a character "
                            "(%.2f times the shortest line's)\n",
                            length, words == &latinWords ? "log line" : "other scripts", rows, taken,
                            perCharacter * 1e6, perCharacter / firstPerCharacter);
            }
        }
        manager->drop();
        device->drop();
        return 0;
    }

    // Warm up: every character of every string, and a few full frames (the driver's buffers grow
    // to a frame's worth of glyph quads) with strings other than the measured ones.
    std::wstring all; // the characters of every string
    for (int i = 0; i < 10; ++i)
        all += makeString(i);
    all += L"0123456789";
    const int perFrame = 100;
    for (int frame = 0; frame < 20; ++frame)
    {
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        font->draw(all.c_str(), irr::core::recti(0, 0, 800, 40), white);
        for (int k = 0; k < perFrame; ++k)
            font->draw(makeString(1000000 + frame * perFrame + k).c_str(), irr::core::recti(0, (k % 30) * 20, 800, 600),
                       white);
        driver->endScene();
    }
    const irr::u32 pagesBefore = font->getPageCount();
    const long before = residentKiB();

    long atHalf = before;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < strings;)
    {
        device->run();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        for (int k = 0; k < perFrame && i < strings; ++k, ++i)
            font->draw(makeString(i).c_str(), irr::core::recti(0, (k % 30) * 20, 800, 600), white);
        driver->endScene();
        if (i == strings / 2)
            atHalf = residentKiB();
        if (!smoke && i % (strings / 5 > 0 ? strings / 5 : 1) == 0)
            std::printf("bench_font: after %d strings: %ld KiB resident\n", i, residentKiB());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = residentKiB();
    const irr::u32 pagesAfter = font->getPageCount();

    std::printf("bench_font: %s driver, %d distinct strings, %.2f us per drawn string (frames included)\n",
                useNull ? "null" : "OpenGL", strings, seconds * 1e6 / strings);
    std::printf(
        "bench_font: resident memory %ld KiB before, %ld KiB after (%+ld KiB); glyph pages %u before, %u after\n",
        before, after, after - before, pagesBefore, pagesAfter);
    manager->drop();
    device->drop();
    // Flat: no page added, and the second half of the run adds less than 1 MiB (the OpenGL
    // driver still grows its own buffers during the first thousands of strings).
    std::printf("bench_font: second half of the run: %+ld KiB\n", after - atHalf);
    const bool flat = pagesAfter == pagesBefore && after - atHalf < 1024;
    if (!flat)
        std::printf("bench_font: FAILED: drawing distinct strings grew the pages or the memory\n");
    return flat ? 0 : 1;
}
