/*
 * Reads values from a GUI file's attributes, using a fallback chosen by the caller when a key is
 * missing. A second layer bounds sizes, rectangles, dimensions and factors, and logs a warning
 * whenever it has to change a value. Every plain reader goes through has, which also turns a null
 * source or a null name into the fallback. The bounded readers first call a plain reader, then
 * compare the bounded value with the raw one to decide whether to warn. holdRectAttribute is the
 * only function that writes back into the attributes.
 */
#include "gui/tree/readAttributeOr.h"
#include <cmath>
#include <string>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // False for a null source or name as well as for a missing key, so every reader built
            // on it falls back instead of touching null.
            bool has(irr::io::IAttributes* in, const irr::c8* name)
            {
                return in != nullptr && name != nullptr && in->existsAttribute(name);
            }

            // The message reads as owner, then the attribute in quotes, then what. A null owner is
            // named "GUI element".
            void warnOutOfRange(const irr::c8* owner, const irr::c8* name, const wchar_t* what)
            {
                logMessage(toWideString(std::string(owner != nullptr ? owner : "GUI element") + ": the attribute \"" +
                                        name + "\" of the GUI file ") +
                               what,
                           irr::ELL_WARNING);
            }
        }

        // The raw value (or fallback) is held by saturatingSize. Any difference between the held
        // and raw value means the file was out of range, and a warning gives the value actually
        // used.
        irr::s32 readSizeOr(irr::io::IAttributes* in, const irr::c8* name, irr::s32 fallback, const irr::c8* owner)
        {
            const irr::s32 value = readIntOr(in, name, fallback);
            const irr::s32 held = saturatingSize(value);
            // The fallback passes through the same check, so an out-of-range fallback is also held
            // and logged.
            if (held != value)
                warnOutOfRange(owner, name, (L"is out of range; held to " + std::to_wstring(held)).c_str());
            return held;
        }

        // Same as readSizeOr, but saturatingRect holds each corner separately. The warning gives
        // the bound rather than the new corners.
        irr::core::rect<irr::s32> readSizeRectOr(irr::io::IAttributes* in, const irr::c8* name,
                                                 const irr::core::rect<irr::s32>& fallback, const irr::c8* owner)
        {
            const irr::core::rect<irr::s32> value = readRectOr(in, name, fallback);
            const irr::core::rect<irr::s32> held = saturatingRect(value);
            if (held != value)
                warnOutOfRange(
                    owner, name,
                    (L"is out of range; its corners are held to \u00b1" + std::to_wstring(MaxGuiSize)).c_str());
            return held;
        }

        // Does nothing when "Rect" is absent. Otherwise it reads the raw rectangle first and
        // passes it as the fallback, so readSizeRectOr only adds the holding and the warning.
        void holdRectAttribute(irr::io::IAttributes* in, const irr::c8* owner)
        {
            if (!has(in, "Rect"))
                return;
            const irr::core::rect<irr::s32> value = in->getAttributeAsRect("Rect");
            const irr::core::rect<irr::s32> held = readSizeRectOr(in, "Rect", value, owner);
            // Writes back only on a change, so an in-range file leaves the attributes untouched.
            if (held != value)
                in->setAttribute("Rect", held);
        }

        // Width and height are held one at a time. The warning names the bound, not which side
        // changed.
        irr::core::dimension2d<irr::u32> readSizeDimensionOr(irr::io::IAttributes* in, const irr::c8* name,
                                                             const irr::core::dimension2d<irr::u32>& fallback,
                                                             const irr::c8* owner)
        {
            const irr::core::dimension2d<irr::u32> value = readDimensionOr(in, name, fallback);
            const irr::core::dimension2d<irr::u32> held(static_cast<irr::u32>(saturatingSize(value.Width)),
                                                        static_cast<irr::u32>(saturatingSize(value.Height)));
            if (held != value)
                warnOutOfRange(owner, name, (L"is out of range; held to " + std::to_wstring(MaxGuiSize)).c_str());
            return held;
        }

        // Example with limit 4: 7.5 gives 4 and -9 gives -4, each with a warning, while NaN or
        // infinity gives the fallback. The limit in the message is cut to a whole number.
        irr::f32 readFactorOr(irr::io::IAttributes* in, const irr::c8* name, irr::f32 fallback, irr::f32 limit,
                              const irr::c8* owner)
        {
            const irr::f32 value = readFloatOr(in, name, fallback);
            if (!std::isfinite(value))
            {
                warnOutOfRange(owner, name, L"is not a finite number; the default is used");
                return fallback;
            }
            // The NaN and infinity check must come first, because NaN fails both comparisons and
            // would otherwise be returned unchanged.
            if (value > limit || value < -limit)
            {
                warnOutOfRange(
                    owner, name,
                    (L"is out of range; held to \u00b1" + std::to_wstring(static_cast<long long>(limit))).c_str());
                return value > limit ? limit : -limit;
            }
            return value;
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

        // A negative result from the engine lookup means the stored text matched no literal, and
        // that case falls back as well.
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
