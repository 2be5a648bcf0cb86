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
        // A size, position or rectangle from a GUI file, held to [-MaxGuiSize, MaxGuiSize] (a
        // rectangle corner by corner) before any arithmetic sees it. A value beyond is logged as a
        // warning that names the element type and the attribute.
        irr::s32 readSizeOr(irr::io::IAttributes* in, const irr::c8* name, irr::s32 fallback, const irr::c8* owner);
        irr::core::rect<irr::s32> readSizeRectOr(irr::io::IAttributes* in, const irr::c8* name,
                                                 const irr::core::rect<irr::s32>& fallback, const irr::c8* owner);
        irr::core::dimension2d<irr::u32> readSizeDimensionOr(irr::io::IAttributes* in, const irr::c8* name,
                                                             const irr::core::dimension2d<irr::u32>& fallback,
                                                             const irr::c8* owner);
        // Holds the element's own "Rect" attribute in place (as readSizeRectOr) before the base
        // class reads it: the engine's inline placement code adds and subtracts its corners.
        void holdRectAttribute(irr::io::IAttributes* in, const irr::c8* owner);
        // A factor from a GUI file: an infinite or NaN value is refused (logged, the fallback),
        // a finite one is held to [-limit, limit] (logged when beyond).
        irr::f32 readFactorOr(irr::io::IAttributes* in, const irr::c8* name, irr::f32 fallback, irr::f32 limit,
                              const irr::c8* owner);
        // The position of the value in the null-terminated literal table; the fallback when the
        // key is missing or its value is none of the literals.
        irr::s32 readEnumOr(irr::io::IAttributes* in, const irr::c8* name, const irr::c8* const* literals,
                            irr::s32 fallback);
    }
}
