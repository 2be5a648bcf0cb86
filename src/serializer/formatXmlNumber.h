#pragma once
#include <string>
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        // Number texts of the XML form, independent of the C and C++ locales.

        // Decimal integer, a minus sign for negative values.
        std::wstring formatXmlInteger(irr::s64 value);
        std::wstring formatXmlUnsigned(irr::u64 value);
        // Fixed-point with six decimals, like printf's "%f" in the "C" locale ("1.500000",
        // "-0.000000", "inf", "nan"); any magnitude fits.
        std::wstring formatXmlFloat(irr::f64 value);

        // Integer parsing: leading blanks and one sign are allowed, parsing stops at the first
        // character that is not a decimal digit, text without digits gives 0.
        // Clamped to the signed 32-bit limits.
        irr::s32 parseXmlS32(const wchar_t* text);
        // Clamped to the signed 64-bit limits.
        irr::s64 parseXmlS64(const wchar_t* text);
        // Unsigned with strtoul's rules at the given width: beyond the largest value gives the
        // largest value, a minus sign negates modulo 2^32 or 2^64.
        irr::u32 parseXmlU32(const wchar_t* text);
        irr::u64 parseXmlU64(const wchar_t* text);
        // Float parsing like strtod in the "C" locale (leading blanks, sign, decimals, exponent,
        // "inf", "nan"); text that is not a number gives 0.
        irr::f32 parseXmlF32(const wchar_t* text);
        irr::f64 parseXmlF64(const wchar_t* text);
    }
}
