#include "gui/tree/readAttributeOr.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            bool has(irr::io::IAttributes* in, const irr::c8* name)
            {
                return in != nullptr && name != nullptr && in->existsAttribute(name);
            }
        }

        irr::s32 readIntOr(irr::io::IAttributes* in, const irr::c8* name, irr::s32 fallback)
        {
            return has(in, name) ? in->getAttributeAsInt(name) : fallback;
        }

        irr::f32 readFloatOr(irr::io::IAttributes* in, const irr::c8* name, irr::f32 fallback)
        {
            return has(in, name) ? in->getAttributeAsFloat(name) : fallback;
        }

        bool readBoolOr(irr::io::IAttributes* in, const irr::c8* name, bool fallback)
        {
            return has(in, name) ? in->getAttributeAsBool(name) : fallback;
        }

        irr::video::SColor readColorOr(irr::io::IAttributes* in, const irr::c8* name, irr::video::SColor fallback)
        {
            return has(in, name) ? in->getAttributeAsColor(name) : fallback;
        }

        irr::core::rect<irr::s32> readRectOr(irr::io::IAttributes* in, const irr::c8* name,
                                             const irr::core::rect<irr::s32>& fallback)
        {
            return has(in, name) ? in->getAttributeAsRect(name) : fallback;
        }

        irr::core::dimension2d<irr::u32> readDimensionOr(irr::io::IAttributes* in, const irr::c8* name,
                                                         const irr::core::dimension2d<irr::u32>& fallback)
        {
            return has(in, name) ? in->getAttributeAsDimension2d(name) : fallback;
        }

        irr::s32 readEnumOr(irr::io::IAttributes* in, const irr::c8* name, const irr::c8* const* literals,
                            irr::s32 fallback)
        {
            if (!has(in, name))
                return fallback;
            const irr::s32 value = in->getAttributeAsEnumeration(name, literals);
            return value >= 0 ? value : fallback;
        }
    }
}
