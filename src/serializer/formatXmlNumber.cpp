/*
 * Converts numbers to and from the decimal text of the XML form without consulting the process
 * locale. Formatting uses std::to_chars, which applies no locale rules. Integer parsing goes
 * through scanInteger; clampSigned turns its sign and magnitude into a clamped signed value, and
 * wrapUnsigned into an unsigned value with strtoul-like wrapping. Float parsing narrows the text
 * to ASCII and hands it to strtof_l or strtod_l with one shared "C" locale object, which is made
 * on first use and kept for the life of the process.
 */
#include "serializer/formatXmlNumber.h"
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            // The same six characters that isspace accepts in the "C" locale.
            bool isBlank(wchar_t c)
            {
                return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
            }

            // Skips blanks and reads one sign and the digits; the magnitude saturates just above
            // 2^64 - 1 (overflow is reported instead).
            const wchar_t* scanInteger(const wchar_t* p, bool& negative, irr::u64& magnitude, bool& overflow)
            {
                negative = false;
                magnitude = 0;
                overflow = false;
                while (isBlank(*p))
                    ++p;
                if (*p == L'-' || *p == L'+')
                {
                    negative = (*p == L'-');
                    ++p;
                }
                const irr::u64 max = std::numeric_limits<irr::u64>::max();
                while (*p >= L'0' && *p <= L'9')
                {
                    const irr::u64 digit = static_cast<irr::u64>(*p - L'0');
                    // The check comes before the multiply, so magnitude * 10 + digit can never
                    // wrap. With magnitude 1844674407370955161, digit 5 still fits (giving 2^64 -
                    // 1) but digit 6 sets overflow. Later digits are still consumed but leave
                    // magnitude unchanged.
                    if (magnitude > (max - digit) / 10)
                        overflow = true;
                    else
                        magnitude = magnitude * 10 + digit;
                    ++p;
                }
                return p;
            }

            irr::s64 clampSigned(const wchar_t* text, irr::s64 lo, irr::s64 hi)
            {
                if (!text)
                    return 0;
                bool negative, overflow;
                irr::u64 m;
                scanInteger(text, negative, m, overflow);
                if (negative)
                {
                    // The magnitude of lo is computed as -(lo + 1) + 1 so that negating the
                    // minimum cannot overflow. For the 32-bit range this is 2147483648, and the
                    // text "-2147483648" returns lo exactly.
                    const irr::u64 limit = static_cast<irr::u64>(-(lo + 1)) + 1;
                    return (overflow || m >= limit) ? lo : -static_cast<irr::s64>(m);
                }
                return (overflow || m > static_cast<irr::u64>(hi)) ? hi : static_cast<irr::s64>(m);
            }

            irr::u64 wrapUnsigned(const wchar_t* text, irr::u64 max)
            {
                if (!text)
                    return 0;
                bool negative, overflow;
                irr::u64 m;
                scanInteger(text, negative, m, overflow);
                if (overflow || m > max)
                    return max;
                // A minus sign negates modulo max + 1, so "-1" gives 4294967295 at 32 bits. An
                // overflowing or too large magnitude gives max even when the sign is negative.
                return negative ? ((0 - m) & max) : m;
            }

            locale_t cLocale()
            {
                // Made once; if newlocale fails it stays null, and both float parsers then return
                // 0.
                static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
                return loc;
            }

            // The text as ASCII for strtod: anything outside ASCII cannot be part of a number and
            // becomes a character that stops the parse (never a digit by accident).
            std::string narrowForNumber(const wchar_t* text)
            {
                std::string s;
                for (const wchar_t* p = text; *p; ++p)
                {
                    const unsigned long c = static_cast<unsigned long>(*p) & 0xFFFFFFFFul;
                    s.push_back(c < 0x80 ? static_cast<char>(c) : '\x7F');
                }
                return s;
            }
        }

        std::wstring formatXmlInteger(irr::s64 value)
        {
            // An s64 or u64 needs at most twenty digits and a sign, so 32 bytes always suffice.
            // to_chars writes no terminator, and the wstring is built from the range with each
            // char widened.
            char buffer[32];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::wstring(buffer, r.ptr);
        }

        std::wstring formatXmlUnsigned(irr::u64 value)
        {
            char buffer[32];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::wstring(buffer, r.ptr);
        }

        std::wstring formatXmlFloat(irr::f64 value)
        {
            // The largest double has 309 integer digits; 400 leaves room for sign and decimals.
            char buffer[400];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
            // to_chars reports an error only when the buffer is too small; the text then falls
            // back to zero.
            if (r.ec != std::errc())
                return L"0.000000";
            return std::wstring(buffer, r.ptr);
        }

        irr::s32 parseXmlS32(const wchar_t* text)
        {
            return static_cast<irr::s32>(
                clampSigned(text, std::numeric_limits<irr::s32>::min(), std::numeric_limits<irr::s32>::max()));
        }

        irr::s64 parseXmlS64(const wchar_t* text)
        {
            return clampSigned(text, std::numeric_limits<irr::s64>::min(), std::numeric_limits<irr::s64>::max());
        }

        irr::u32 parseXmlU32(const wchar_t* text) { return static_cast<irr::u32>(wrapUnsigned(text, 0xFFFFFFFFull)); }

        irr::u64 parseXmlU64(const wchar_t* text) { return wrapUnsigned(text, std::numeric_limits<irr::u64>::max()); }

        irr::f32 parseXmlF32(const wchar_t* text)
        {
            if (!text)
                return 0.0f;
            const std::string s = narrowForNumber(text);
            locale_t loc = cLocale();
            if (loc == static_cast<locale_t>(0))
                return 0.0f;
            // The end pointer is not asked for, so any text after the number is ignored and text
            // with no number gives 0.
            return strtof_l(s.c_str(), nullptr, loc);
        }

        irr::f64 parseXmlF64(const wchar_t* text)
        {
            if (!text)
                return 0.0;
            const std::string s = narrowForNumber(text);
            locale_t loc = cLocale();
            if (loc == static_cast<locale_t>(0))
                return 0.0;
            // Same as the float case at double precision; out-of-range values come back as
            // strtod_l reports them.
            return strtod_l(s.c_str(), nullptr, loc);
        }
    }
}
