#include "helpers/showsNothing.h"
#include <algorithm>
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

        bool isInvisible(wchar_t c)
        {
            const unsigned code = static_cast<unsigned>(c);
            const SRange* after =
                std::upper_bound(std::begin(Invisible), std::end(Invisible), code,
                                 [](unsigned value, const SRange& range) { return value < range.first; });
            return after != std::begin(Invisible) && code <= (after - 1)->last;
        }
    }

    bool showsNothing(const std::wstring& text) { return std::all_of(text.begin(), text.end(), isInvisible); }
}
