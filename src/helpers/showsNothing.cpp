#include "helpers/showsNothing.h"
#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vostrel
{
    namespace
    {
        struct SRange
        {
            unsigned first;
            unsigned last;
        };

        // Unicode 15.0: White_Space, then general category Cf; in order, not overlapping.
        constexpr SRange Invisible[] = {
            {0x0009, 0x000D},   {0x0020, 0x0020},   {0x0085, 0x0085},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD},
            {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
            {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
            {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
            {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
            {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
        };

        // Unicode 15.0 Default_Ignorable_Code_Point (DerivedCoreProperties-15.0.0.txt, adjacent
        // ranges joined), which a text renderer draws as nothing: the combining grapheme joiner
        // U+034F, the Khmer inherent vowels, the Mongolian and the other variation selectors
        // (U+FE0F, U+E0100-U+E01EF), the Hangul filler U+3164, the reserved code points of the set.
        // Left out: the Hangul fillers U+115F, U+1160 and U+FFA0, which are letters that the game's
        // fonts (DejaVu Sans Mono, DejaVu Sans, WenQuanYi Micro Hei) lack, so the font draws them as
        // the replacement glyph U+FFFD.
        constexpr SRange DefaultIgnorable[] = {
            {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
            {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
            {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
        };

        // Symbols that are drawn as an empty glyph: the braille pattern blank U+2800 (an empty cell
        // in DejaVu Sans).
        constexpr SRange BlankSymbols[] = {
            {0x2800, 0x2800},
        };

        template <std::size_t N>
        bool isIn(const SRange (&table)[N], unsigned code)
        {
            const SRange* after =
                std::upper_bound(std::begin(table), std::end(table), code,
                                 [](unsigned value, const SRange& range) { return value < range.first; });
            return after != std::begin(table) && code <= (after - 1)->last;
        }

        bool isInvisible(wchar_t c)
        {
            const unsigned code = static_cast<unsigned>(c);
            return isIn(Invisible, code) || isIn(DefaultIgnorable, code) || isIn(BlankSymbols, code);
        }
    }

    bool showsNothing(const std::wstring& text) { return std::all_of(text.begin(), text.end(), isInvisible); }
}
