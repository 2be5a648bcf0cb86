#pragma once
#include <string>
#include <irrTypes.h>
#include <vector2d.h>
#include <vector3d.h>
#include <quaternion.h>
#include "serializer/EValueType.h"

namespace vostrel
{
    namespace serializer
    {
        // Reads a record of typed values. Never fails loudly: a mismatch clears the valid flag
        // and the read returns a default value. Deleted through its pointer.
        class IDeSerializer
        {
        public:
            virtual ~IDeSerializer() = default;

            // Starts reading a record (binary: the first value of its bytes; XML: the first
            // value of the next record).
            virtual void reset() = 0;
            virtual bool isValid() const = 0;
            virtual bool hasMoreData() const = 0;
            // Whether the next value has the given type; consumes nothing.
            virtual bool nextIs(EValueType type) const = 0;

            virtual std::string readString() = 0;
            virtual std::wstring readWString() = 0;
            virtual irr::u8 readU8() = 0;
            virtual irr::u16 readU16() = 0;
            virtual irr::u32 readU32() = 0;
            virtual irr::u64 readU64() = 0;
            virtual irr::s8 readS8() = 0;
            virtual irr::s16 readS16() = 0;
            virtual irr::s32 readS32() = 0;
            virtual irr::s64 readS64() = 0;
            virtual irr::f32 readF32() = 0;
            virtual irr::f64 readF64() = 0;
            virtual bool readBool() = 0;
            virtual irr::core::vector3df readVector3df() = 0;
            virtual irr::core::vector2df readVector2df() = 0;
            virtual irr::core::vector2di readVector2di() = 0;
            virtual irr::core::quaternion readQuaternion() = 0;
        };
    }
}
