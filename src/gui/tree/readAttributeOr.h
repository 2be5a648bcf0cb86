#pragma once
#include <IAttributes.h>
#include <SColor.h>
#include <dimension2d.h>
#include <irrString.h>
#include <rect.h>

namespace vostrel
{
    namespace gui
    {
        // Attribute reads with the value to use when the key is missing. The engine's getters
        // give 0, false, empty or -1 for a missing key, which is rarely the right default.
        irr::s32 readIntOr(irr::io::IAttributes* in, const irr::c8* name, irr::s32 fallback);
        irr::f32 readFloatOr(irr::io::IAttributes* in, const irr::c8* name, irr::f32 fallback);
        bool readBoolOr(irr::io::IAttributes* in, const irr::c8* name, bool fallback);
        irr::video::SColor readColorOr(irr::io::IAttributes* in, const irr::c8* name, irr::video::SColor fallback);
        irr::core::rect<irr::s32> readRectOr(irr::io::IAttributes* in, const irr::c8* name,
                                             const irr::core::rect<irr::s32>& fallback);
        irr::core::dimension2d<irr::u32> readDimensionOr(irr::io::IAttributes* in, const irr::c8* name,
                                                         const irr::core::dimension2d<irr::u32>& fallback);
        // The position of the value in the null-terminated literal table; the fallback when the
        // key is missing or its value is none of the literals.
        irr::s32 readEnumOr(irr::io::IAttributes* in, const irr::c8* name, const irr::c8* const* literals,
                            irr::s32 fallback);
    }
}
