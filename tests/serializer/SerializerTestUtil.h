/*
 * Bit-pattern helpers for serializer tests: floats and doubles are copied byte for byte into
 * integers so comparisons can tell -0.0 from 0.0 and see a NaN's sign.
 */
#pragma once
#include <cctype>
#include <cstring>
#include <string>
#include <vector>
#include "support/Hex.h"
#include <irrTypes.h>

namespace sertest
{
    using testsupport::hex;
    using testsupport::toHex;

    inline irr::u32 bits(float f)
    {
        irr::u32 b;
        /* The copy assumes a 4-byte float; the double versions assume 8 bytes. */
        std::memcpy(&b, &f, 4);
        return b;
    }
    inline irr::u64 bits(double f)
    {
        irr::u64 b;
        std::memcpy(&b, &f, 8);
        return b;
    }
    inline float f32FromBits(irr::u32 b)
    {
        float f;
        std::memcpy(&f, &b, 4);
        return f;
    }
    inline double f64FromBits(irr::u64 b)
    {
        double f;
        std::memcpy(&f, &b, 8);
        return f;
    }
}
