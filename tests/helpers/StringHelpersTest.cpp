/*
 * Checks the string helpers against tables of inputs and expected outputs: UTF-8 conversion both
 * ways, splitting, trimming, sorting, path parts, replacing, escaping, URL and hex coding, fitting
 * text to a pixel width, and lap, time and key code text. Each wide variant is checked against its
 * narrow one through toWideString, so both behave alike. FixedFont gives every character the same
 * width, so the results of fitTextToWidth can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <IGUIFont.h>
#include "helpers/StringHelpers.h"

using namespace vostrel;

TEST(StringHelpers, ConversionsAreUtf8BothWays)
{
    // Each case is checked in both directions, so conversion must round-trip. The last case
    // expects one wchar_t holding 0x1F600, so wchar_t must take values above 0xFFFF.
    const struct
    {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"Ann", L"Ann"},
        {"J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
         "e",
         L"J\u00FCrgen Gr\u00F6\u00DFe"},
        {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9", L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439"},
        {"\xE6\x9D\x8E\xE9\x9B\xB7", L"\u674E\u96F7"},
        {"\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(toWideString(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(toNarrowString(c.text), c.bytes) << c.bytes;
    }
    // Bytes that are no UTF-8 become U+FFFD, one each; the wide text is never byte-wise.
    EXPECT_EQ(toWideString(std::string("\xe4")), L"\xFFFD");
    // 0x7F is plain ASCII and is kept; the lone 0x80 is a continuation byte with no lead, so it
    // becomes one U+FFFD.
    EXPECT_EQ(toWideString("A\x7f\x80"),
              (std::wstring{L'A', static_cast<wchar_t>(0x7F), static_cast<wchar_t>(0xFFFD)}));
    EXPECT_EQ(toNarrowString(std::wstring(1, static_cast<wchar_t>(0xFFE4))), std::string("\xEF\xBF\xA4"));
    // With a length of 2, the cut-off lead byte 0xC3 is never read, so no U+FFFD is added.
    EXPECT_EQ(toWideString("ab\xC3", 2), L"ab") << "never reads past the length";
}

TEST(StringHelpers, SplitKeepsInnerEmptyPiecesButNoTrailingOne)
{
    // A trailing separator adds no piece ("a||b|" gives three), inner and leading empty pieces
    // stay, "|" gives one empty piece, and "" gives none.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Consolas|Regular", {"Consolas", "Regular"}},
        {"", {}},
        {"a", {"a"}},
        {"a||b|", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"a||", {"a", ""}},
        {"|", {""}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(splitString(c.first, '|'), c.second) << c.first;
        std::vector<std::wstring> wide;
        for (const auto& piece : c.second)
            wide.push_back(toWideString(piece));
        EXPECT_EQ(splitWideString(toWideString(c.first), L'|'), wide) << c.first;
    }
}

TEST(StringHelpers, TrimSortAndPaths)
{
    // All six whitespace characters are trimmed at both ends; the inner space stays.
    EXPECT_EQ(trimSpaces(" \t\n a b \r\f\v"), "a b");
    EXPECT_EQ(trimSpaces(" \t "), "");
    std::vector<std::string> s = {"b", "B", "a"};
    // "B" sorts before "a" because 'B' (0x42) is below 'a' (0x61): the order is by code, not by
    // letter.
    sortStrings(s);
    EXPECT_EQ(s, (std::vector<std::string>{"B", "a", "b"}));
    std::vector<std::wstring> w = {L"b", L"a"};
    sortWideStrings(w);
    EXPECT_EQ(w, (std::vector<std::wstring>{L"a", L"b"}));

    // A name with no separator is also its own folder part. For "a\\b/c" the split falls at the
    // backslash, leaving "b/c" as the file part. A trailing separator gives an empty file part.
    const std::vector<std::vector<std::string>> paths = {
        // path, file name part, folder part
        {"data/l10n/german.txt", "german.txt", "data/l10n"},
        {"german.txt", "german.txt", "german.txt"},
        {"a\\b/c", "b/c", "a"},
        {"c:\\games\\x.dat", "x.dat", "c:\\games"},
        {"folder/", "", "folder"},
    };
    for (const auto& p : paths)
    {
        EXPECT_EQ(getFileNamePart(p[0]), p[1]) << p[0];
        EXPECT_EQ(getFolderPart(p[0]), p[2]) << p[0];
        EXPECT_EQ(getFileNamePartW(toWideString(p[0])), toWideString(p[1])) << p[0];
        EXPECT_EQ(getFolderPartW(toWideString(p[0])), toWideString(p[2])) << p[0];
    }
}

TEST(StringHelpers, ReplaceAndEscapes)
{
    EXPECT_EQ(replaceFirst(L"aXbX", L"X", L"Y"), L"aYbX");
    EXPECT_EQ(replaceFirst(L"abc", L"X", L"Y"), L"abc");
    // An empty pattern matches at position 0, so the replacement goes in front.
    EXPECT_EQ(replaceFirst(L"abc", L"", L"Y"), L"Yabc");
    EXPECT_EQ(replaceFirst(L"%s wins the game", L"%s", L"Anna"), L"Anna wins the game");

    const std::wstring plain = L"tab\there\nquote\" it's back\\slash";
    const std::wstring escaped = L"tab\\there\\nquote\\\" it\\'s back\\\\slash";
    EXPECT_EQ(escapeText(plain), escaped);
    EXPECT_EQ(unescapeText(escaped), plain);
    // An unknown escape such as \q gives the bare letter.
    EXPECT_EQ(unescapeText(L"\\na\\qb"), L"\na"
                                         L"qb");
    EXPECT_EQ(unescapeText(L"end\\"), L"end");
    // An embedded NUL ends the text for both escape and unescape: only "a" is left.
    EXPECT_EQ(escapeText(std::wstring(L"a\0b", 3)), L"a");
    EXPECT_EQ(unescapeText(std::wstring(L"a\\\0b", 4)), L"a");
}

TEST(StringHelpers, UrlFormAndHex)
{
    // '.' becomes a lowercase "%2e"; letters, digits and -_~ stay as they are.
    EXPECT_EQ(urlEncode("a b.c"), "a%20b%2ec");
    EXPECT_EQ(urlEncode("AZaz09-_~"), "AZaz09-_~");
    EXPECT_EQ(urlEncode("\xff"), "%ff");
    EXPECT_EQ(urlDecode("a+b%41"), "a bA");
    // "%4" takes its one hex digit and gives 0x04; a bare '%' at the end gives a NUL byte.
    EXPECT_EQ(urlDecode("%4"), std::string("\x04"));
    EXPECT_EQ(urlDecode("x%"), std::string("x\0", 2));
    EXPECT_EQ(urlDecode(urlEncode("any text./?")), "any text./?");
    EXPECT_EQ(byteToHex(0x0a), "%0a");
    EXPECT_EQ(hexToByte("ff"), 0xff);
    // "1ff" still gives 0xff; empty or non-hex input gives 0.
    EXPECT_EQ(hexToByte("1ff"), 0xff);
    EXPECT_EQ(hexToByte(""), 0);
    EXPECT_EQ(hexToByte("zz"), 0);
}

namespace
{
    // Every character is 10 pixels wide.
    struct FixedFont : irr::gui::IGUIFont
    {
        void draw(const irr::core::stringw&, const irr::core::rect<irr::s32>&, irr::video::SColor, bool, bool,
                  const irr::core::rect<irr::s32>*) override
        {}
        // Ten pixels for each character and a height of 10, so a width of 60 holds six characters.
        irr::core::dimension2d<irr::u32> getDimension(const wchar_t* text) const override
        {
            return irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(10 * std::wcslen(text)), 10);
        }
        irr::s32 getCharacterFromPos(const wchar_t*, irr::s32) const override { return -1; }
        void setKerningWidth(irr::s32) override {}
        void setKerningHeight(irr::s32) override {}
        irr::s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
        irr::s32 getKerningHeight() const override { return 0; }
        void setInvisibleCharacters(const wchar_t*) override {}
    };
}

TEST(StringHelpers, FitTextToWidthShortensAndAlwaysEnds)
{
    FixedFont font;
    irr::u32 width = 60;
    EXPECT_EQ(fitTextToWidth(L"abcdef", &font, width), L"abcdef");
    // "abcdefghij" is 100 px, so it is cut to four letters plus "..", which is 60 px.
    EXPECT_EQ(fitTextToWidth(L"abcdefghij", &font, width), L"abcd..");
    width = 5;
    // At width 5 even "..", at 20 px, does not fit, yet it is still given. The two-letter "ab"
    // comes back whole, and a null font returns the text unchanged.
    EXPECT_EQ(fitTextToWidth(L"abcdefghij", &font, width), L"..");
    EXPECT_EQ(fitTextToWidth(L"ab", &font, width), L"ab");
    EXPECT_EQ(fitTextToWidth(L"", &font, width), L"");
    EXPECT_EQ(fitTextToWidth(L"abc", nullptr, width), L"abc");
}

TEST(StringHelpers, LapsTimesAndKeys)
{
    // Non-negative values are times at 120 per second (6000 → 50.00, 7320 → 61 s → 1:01.00).
    // Negative values are lap counts, with the singular at -1. INT_MIN prints as 2147483648.
    const std::vector<std::pair<irr::s32, std::wstring>> times = {
        {0, L"0.00"},
        {120, L"0.99"},
        {7320, L"1:01.00"},
        {6000, L"50.00"},
        {-1, L"1 Lap"},
        {-3, L"3 Laps"},
        {-2147483647 - 1, L"2147483648 Laps"},
    };
    for (const auto& t : times)
        EXPECT_EQ(formatLapsOrTime(t.first), t.second) << t.first;

    // Codes with no name (0, 7, 252) give UNKNOWN.
    const std::vector<std::pair<int, std::wstring>> names = {
        {21, L"KANA"},     {0, L"UNKNOWN"}, {43, L"EXECUT"}, {48, L"0"},          {90, L"Z"},        {96, L"NUMPAD0"},
        {105, L"NUMPAD9"}, {112, L"F1"},    {135, L"F24"},   {254, L"OEM_CLEAR"}, {252, L"UNKNOWN"}, {7, L"UNKNOWN"},
    };
    for (const auto& n : names)
        EXPECT_EQ(keyCodeToName(static_cast<irr::EKEY_CODE>(n.first)), n.second) << n.first;

    // Letters come out lowercase, Enter gives '\n', numpad 3 gives '3', and keys without a
    // character (27, 112) give 0.
    const std::vector<std::pair<int, char>> chars = {
        {9, '\t'},  {13, '\n'}, {32, ' '},  {53, '5'},  {65, 'a'},  {90, 'z'}, {99, '3'},
        {106, '*'}, {108, ' '}, {111, '/'}, {187, '+'}, {190, '.'}, {27, 0},   {112, 0},
    };
    for (const auto& c : chars)
        EXPECT_EQ(keyCodeToChar(static_cast<irr::EKEY_CODE>(c.first)), c.second) << c.first;
}
