#pragma once
#include <cstddef>
#include <string>
#include <irrTypes.h>
#include <vector2d.h>
#include <vector3d.h>
#include <quaternion.h>

namespace vostrel
{
    namespace serializer
    {
        // Writes a record as a sequence of typed values. Deleted through its pointer.
        class ISerializer
        {
        public:
            virtual ~ISerializer() = default;

            virtual void writeString(const std::string& value) = 0;
            virtual void writeWString(const std::wstring& value) = 0;
            virtual void writeU8(irr::u8 value) = 0;
            virtual void writeU16(irr::u16 value) = 0;
            virtual void writeU32(irr::u32 value) = 0;
            virtual void writeU64(irr::u64 value) = 0;
            virtual void writeS8(irr::s8 value) = 0;
            virtual void writeS16(irr::s16 value) = 0;
            virtual void writeS32(irr::s32 value) = 0;
            virtual void writeS64(irr::s64 value) = 0;
            virtual void writeF32(irr::f32 value) = 0;
            virtual void writeF64(irr::f64 value) = 0;
            virtual void writeBool(bool value) = 0;
            virtual void writeVector3df(const irr::core::vector3df& value) = 0;
            virtual void writeVector2df(const irr::core::vector2df& value) = 0;
            virtual void writeVector2di(const irr::core::vector2di& value) = 0;
            virtual void writeQuaternion(const irr::core::quaternion& value) = 0;

            // Size in bytes of the written data (0 for a serialiser that writes elsewhere).
            virtual size_t getBufferSize() const = 0;
            // Address of the written bytes, valid until the next write, reset or destruction.
            virtual const irr::u8* getBuffer() const = 0;
            // Starts a new record.
            virtual void reset() = 0;
        };
    }
}
