// The widths the TrueType font measures, against widths worked out here from the faces alone:
// FreeType's advances and kerning pairs at the font's own pixel size (a face of its own, in a
// library of its own), GNU FriBidi's visual order and shaping, combining marks and zero-width
// characters without room, a character that DejaVu Sans lacks drawn from WenQuanYi Micro Hei and
// never kerned, one that no face holds drawn as U+FFFD.
#include <algorithm>
#include <string>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include "FontTestSupport.h"
#include "font/CGUITTFont.h"

using irr::gui::CGUITTFont;

namespace
{
    const char* wenQuanYi() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

    // The width of a line (no line breaks) in DejaVu Sans with WenQuanYi Micro Hei behind it, at
    // one pixel size, from the faces themselves.
    class CReferenceWidths
    {
    public:
        explicit CReferenceWidths(irr::u32 size)
        {
            ok = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, dejaVuSans().c_str(), 0, &latin) == 0 &&
                 FT_New_Face(library, wenQuanYi(), 0, &cjk) == 0 && FT_Set_Pixel_Sizes(latin, 0, size) == 0 &&
                 FT_Set_Pixel_Sizes(cjk, 0, size) == 0;
        }
        ~CReferenceWidths()
        {
            if (library)
                FT_Done_FreeType(library);
        }
        CReferenceWidths(const CReferenceWidths&) = delete;
        CReferenceWidths& operator=(const CReferenceWidths&) = delete;

        bool ok = false;

        irr::s32 advance(FT_Face face, FT_UInt index) const
        {
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT) != 0)
                return 0;
            return face->glyph->advance.x > 0 ? static_cast<irr::s32>(face->glyph->advance.x / 64) : 0;
        }
        // The kerning of two DejaVu glyph indices (0: none).
        irr::s32 kerning(FT_UInt left, FT_UInt right) const
        {
            if (left == 0 || right == 0)
                return 0;
            FT_Vector delta = {0, 0};
            FT_Get_Kerning(latin, left, right, FT_KERNING_DEFAULT, &delta);
            return static_cast<irr::s32>(delta.x / 64);
        }
        irr::s32 advanceOf(wchar_t c) const
        {
            const FT_ULong code = static_cast<FT_ULong>(c);
            if (const FT_UInt index = FT_Get_Char_Index(latin, code))
                return advance(latin, index);
            if (const FT_UInt index = FT_Get_Char_Index(cjk, code))
                return advance(cjk, index);
            return advance(latin, FT_Get_Char_Index(latin, 0xFFFD));
        }

        irr::s32 width(const std::wstring& line) const
        {
            const FriBidiStrIndex length = static_cast<FriBidiStrIndex>(line.size());
            std::vector<FriBidiChar> logical(line.begin(), line.end());
            std::vector<FriBidiChar> visual(line.size());
            std::vector<FriBidiStrIndex> toLogical(line.size());
            FriBidiParType direction = FRIBIDI_PAR_LTR;
            if (!fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, toLogical.data(), nullptr))
                return -1;
            irr::s32 pen = 0;
            bool first = true;
            FT_UInt previous = 0;
            for (FriBidiStrIndex v = 0; v < length; ++v)
            {
                const wchar_t drawn = static_cast<wchar_t>(visual[v]);
                const wchar_t source = line[static_cast<std::size_t>(toLogical[v])];
                if (isZeroWidth(drawn) || isZeroWidth(source))
                    continue;
                if (!first && fribidi_get_bidi_type(static_cast<FriBidiChar>(source)) == FRIBIDI_TYPE_NSM)
                    continue;
                const FT_UInt index = FT_Get_Char_Index(latin, static_cast<FT_ULong>(drawn));
                if (!first)
                    pen += kerning(previous, index);
                pen += advanceOf(drawn);
                previous = index;
                first = false;
            }
            return pen;
        }

    private:
        static bool isZeroWidth(wchar_t c)
        {
            return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                   c == 0xFEFF;
        }

        FT_Library library = nullptr;
        FT_Face latin = nullptr;
        FT_Face cjk = nullptr;
    };

    // Lines of every kind the font lays out.
    const std::vector<std::wstring>& sampleLines()
    {
        static const std::vector<std::wstring> lines = {
            L"AV To Ty Wa Yo LT P. F, VA AVATAR Tokyo WAVY r. y, \"A\" 'T' L'",
            L"J\u00fcrgen Gr\u00f6\u00dfe \u00c6rger Zo\u00eb \u0141\u00f3d\u017a \u0218tefan",
            L"\u041f\u0440\u0438\u0432\u0435\u0442 \u0413\u0413 \u0393\u03b5\u03b9\u03ac \u03a4\u03cd",
            L"\u4f60\u597d\u4e16\u754c \u3053\u3093\u306b\u3061\u306f \ud55c\uad6d\uc5b4",
            L"A\u4f60V T\u3053o",
            L"\u0645\u0631\u062d\u0628\u0627 \u0644\u0627 \u0633\u0644\u0627\u0645",
            L"Ali \u0639\u0644\u064a wins (\u0639\u0644\u064a) AV",
            L"\u05e9\u05dc\u05d5\u05dd \u05d0(\u05d1)[\u05d2] To",
            L"e\u0301 A\u0301V a\u0308\u0301b \u0623\u064e\u0628 T\u0323o",
            L"A\u200bV T\u200do \u202eAV\u202c",
            L"A\u0378V \U0001F600 x",
        };
        return lines;
    }

    struct MeasuringTest : NullDeviceFixture
    {
        // DejaVu Sans with WenQuanYi Micro Hei behind it, as the font manager makes them.
        CGUITTFont* makeFont(irr::u32 size)
        {
            CGUITTFont* font = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), size);
            CGUITTFont* fallback = CGUITTFont::create(driver, fs, wenQuanYi(), size, true, true, 0.0f, nullptr, false);
            if (font && fallback)
                font->addFallback(fallback);
            if (fallback)
                fallback->drop();
            return font;
        }
        void TearDown() override
        {
            for (CGUITTFont* font : fonts)
                font->drop();
            EXPECT_EQ(CGUITTFont::getFaceCacheSize(), 0u);
            NullDeviceFixture::TearDown();
        }
        std::vector<CGUITTFont*> fonts;
    };

    // Every sample line and every pair of printable ASCII characters, each measured twice (the
    // second time from what the font keeps of the first) by two fonts of one face at different
    // sizes in turn, as the face's other font sets its own size between them.
    TEST_F(MeasuringTest, WidthsAreTheFacesOwnAtEachFontsSize)
    {
        const irr::u32 sizes[] = {18, 31};
        for (irr::u32 size : sizes)
        {
            fonts.push_back(makeFont(size));
            ASSERT_NE(fonts.back(), nullptr);
        }
        ASSERT_EQ(fonts[0]->getFace(), fonts[1]->getFace());
        CReferenceWidths small(sizes[0]);
        CReferenceWidths large(sizes[1]);
        ASSERT_TRUE(small.ok && large.ok);
        const CReferenceWidths* references[] = {&small, &large};

        for (int pass = 0; pass < 2; ++pass)
            for (const std::wstring& line : sampleLines())
                for (int f = 0; f < 2; ++f)
                    EXPECT_EQ(static_cast<irr::s32>(fonts[f]->getDimension(line.c_str()).Width),
                              references[f]->width(line))
                        << "size " << sizes[f] << ", pass " << pass << ", line " << (&line - &sampleLines()[0]);

        irr::u32 kernedPairs = 0;
        irr::u32 wrong[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass)
            for (wchar_t a = 0x21; a < 0x7F; ++a)
                for (wchar_t b = 0x21; b < 0x7F; ++b)
                {
                    const wchar_t pair[] = {a, b, 0};
                    for (int f = 0; f < 2; ++f)
                    {
                        const irr::s32 expected = references[f]->width(pair);
                        const irr::s32 apart = references[f]->advanceOf(a) + references[f]->advanceOf(b);
                        kernedPairs += pass == 0 && f == 0 && expected != apart ? 1 : 0;
                        if (static_cast<irr::s32>(fonts[f]->getDimension(pair).Width) != expected && wrong[f]++ < 5)
                            ADD_FAILURE()
                                << "size " << sizes[f] << ", pass " << pass << ": \"" << char(a) << char(b)
                                << "\" measured " << fonts[f]->getDimension(pair).Width << ", expected " << expected;
                    }
                }
        EXPECT_EQ(wrong[0] + wrong[1], 0u);
        EXPECT_GT(kernedPairs, 100u) << "DejaVu Sans kerns many ASCII pairs";
    }

    // More characters than the font keeps at once, each alone and between two others: the
    // Latin, Greek and Cyrillic blocks and a stretch of CJK, twice over.
    TEST_F(MeasuringTest, ManyCharactersKeepTheirOwnWidths)
    {
        fonts.push_back(makeFont(18));
        ASSERT_NE(fonts[0], nullptr);
        CReferenceWidths reference(18);
        ASSERT_TRUE(reference.ok);
        std::vector<wchar_t> codes;
        for (wchar_t c = 0x20; c < 0x530; ++c)
            if (fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) != FRIBIDI_TYPE_NSM)
                codes.push_back(c);
        for (wchar_t c = 0x4E00; c < 0x5200; c += 3)
            codes.push_back(c);
        irr::u32 wrong = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (wchar_t c : codes)
                for (const std::wstring& text : {std::wstring(1, c), L"V" + std::wstring(1, c) + L"A"})
                {
                    const irr::s32 measured = static_cast<irr::s32>(fonts[0]->getDimension(text.c_str()).Width);
                    const irr::s32 expected = reference.width(text);
                    if (measured != expected && wrong++ < 5)
                        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << std::dec << " pass " << pass
                                      << " in \"" << (text.size() > 1 ? "V.A" : ".") << "\": measured " << measured
                                      << ", expected " << expected;
                }
        EXPECT_EQ(wrong, 0u);
    }
}

namespace
{
    // What the font keeps of a character follows what changes it: a fallback added after the
    // character was drawn as U+FFFD, a character made invisible (it stays with the font), and
    // a fallback whose glyphs were reset (it makes them again).
    TEST_F(MeasuringTest, KeptCharactersFollowFallbacksInvisibleCharactersAndResets)
    {
        CGUITTFont* font = CGUITTFont::create(driver, fs, dejaVuSans().c_str(), 18);
        ASSERT_NE(font, nullptr);
        fonts.push_back(font);
        CGUITTFont* fallback = CGUITTFont::create(driver, fs, wenQuanYi(), 18, true, true, 0.0f, nullptr, false);
        ASSERT_NE(fallback, nullptr);
        // A Chinese character and two halfwidth katakana, narrower than U+FFFD.
        const wchar_t hanzi = 0x4F60;
        const std::wstring text = L"A\u4f60V\uff76\uff77";
        irr::u32 index = 0;
        EXPECT_EQ(font->findGlyphFont(hanzi, index), font);
        EXPECT_EQ(index, font->lookupGlyph(0xFFFD)) << "no face holds it yet";
        const irr::u32 asReplacement = font->getDimension(text.c_str()).Width;

        font->addFallback(fallback);
        fallback->drop();
        EXPECT_EQ(font->findGlyphFont(hanzi, index), fallback);
        EXPECT_NE(index, 0u);
        CReferenceWidths reference(18);
        ASSERT_TRUE(reference.ok);
        const irr::u32 fromFallback = font->getDimension(text.c_str()).Width;
        EXPECT_EQ(static_cast<irr::s32>(fromFallback), reference.width(text));
        EXPECT_NE(fromFallback, asReplacement);

        // Reset glyphs have no images: the width comes from the glyph made again.
        fallback->setMonochrome(true);
        EXPECT_EQ(fallback->getPageCount(), 0u);
        EXPECT_EQ(font->getDimension(text.c_str()).Width, fromFallback);
        EXPECT_GT(fallback->getPageCount(), 0u);
        font->setHinting(true, false);
        font->setHinting(false, false);
        EXPECT_EQ(font->getDimension(text.c_str()).Width, fromFallback);

        font->setInvisibleCharacters(L"\u4f60");
        EXPECT_EQ(font->findGlyphFont(hanzi, index), font);
        EXPECT_EQ(index, 0u);
        font->setInvisibleCharacters(nullptr);
        EXPECT_EQ(font->findGlyphFont(hanzi, index), fallback);
    }
}
