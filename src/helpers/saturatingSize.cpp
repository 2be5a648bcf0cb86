/*
 * Holds integer, floating and rectangle sizes to [-MaxGuiSize, MaxGuiSize]. The sum and product
 * helpers clamp each operand before they combine them, so the 64-bit intermediate stays small, and
 * then clamp the result again.
 */
#include "helpers/saturatingSize.h"

namespace vostrel
{
    irr::s32 saturatingSize(irr::s64 value)
    {
        if (value > MaxGuiSize)
            return MaxGuiSize;
        if (value < -MaxGuiSize)
            return -MaxGuiSize;
        return static_cast<irr::s32>(value);
    }

    irr::s32 saturatingSum(irr::s64 a, irr::s64 b)
    {
        return saturatingSize(static_cast<irr::s64>(saturatingSize(a)) + saturatingSize(b));
    }

    irr::s32 saturatingProduct(irr::s64 a, irr::s64 b)
    {
        // Each operand is at most 2^20 in size, so a product is at most 2^40, far inside s64. For
        // example, 2^30 * 3 becomes 2^20 * 3, which then saturates to MaxGuiSize.
        return saturatingSize(static_cast<irr::s64>(saturatingSize(a)) * saturatingSize(b));
    }

    irr::s32 saturatingFloatSize(irr::f64 value)
    {
        // NaN is the only value that compares unequal to itself; it would pass both range tests
        // below and reach the cast.
        if (!(value == value))
            return 0;
        if (value >= MaxGuiSize)
            return MaxGuiSize;
        if (value <= -MaxGuiSize)
            return -MaxGuiSize;
        return static_cast<irr::s32>(value);
    }

    irr::core::rect<irr::s32> saturatingRect(const irr::core::rect<irr::s32>& r)
    {
        return irr::core::rect<irr::s32>(saturatingSize(r.UpperLeftCorner.X), saturatingSize(r.UpperLeftCorner.Y),
                                         saturatingSize(r.LowerRightCorner.X), saturatingSize(r.LowerRightCorner.Y));
    }
}
