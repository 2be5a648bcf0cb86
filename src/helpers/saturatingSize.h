#pragma once
#include <irrTypes.h>
#include <rect.h>

namespace vostrel
{
    // The largest width, height or coordinate (either sign) a GUI element takes from sizes that
    // come from files and callers. A screen is far smaller; sums and products of a few such
    // values stay far inside irr::s32, so arithmetic on saturated sizes cannot overflow.
    constexpr irr::s32 MaxGuiSize = 1 << 20;

    // The value held to [-MaxGuiSize, MaxGuiSize].
    irr::s32 saturatingSize(irr::s64 value);
    // a + b and a * b of the saturated values, saturated again.
    irr::s32 saturatingSum(irr::s64 a, irr::s64 b);
    irr::s32 saturatingProduct(irr::s64 a, irr::s64 b);
    // A scaled size: the value truncated toward zero and held to [-MaxGuiSize, MaxGuiSize]; NaN
    // gives 0. (Converting a float beyond the integer's range, or NaN, is undefined.)
    irr::s32 saturatingFloatSize(irr::f64 value);
    // The rectangle with each corner coordinate saturated.
    irr::core::rect<irr::s32> saturatingRect(const irr::core::rect<irr::s32>& r);
}
