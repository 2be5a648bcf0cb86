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
        return saturatingSize(static_cast<irr::s64>(saturatingSize(a)) * saturatingSize(b));
    }
}
