#pragma once
#include <cstddef>
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace serializer
    {
        // Reads one binary record from borrowed bytes. Never reads past the record and never
        // copies it; any mismatch clears the valid flag until the next reset.
        class CDeSerializerBin : public IDeSerializer
        {
        public:
            CDeSerializerBin(const irr::u8* data, size_t newSize);
            ~CDeSerializerBin() override;

            // Checks the header again and goes back to the first value.
            void reset() override;
            bool isValid() const override;
            bool hasMoreData() const override;
            bool nextIs(EValueType type) const override;

            std::string readString() override;
            std::wstring readWString() override;
            irr::u8 readU8() override;
            irr::u16 readU16() override;
            irr::u32 readU32() override;
            irr::u64 readU64() override;
            irr::s8 readS8() override;
            irr::s16 readS16() override;
            irr::s32 readS32() override;
            irr::s64 readS64() override;
            irr::f32 readF32() override;
            irr::f64 readF64() override;
            bool readBool() override;
            irr::core::vector3df readVector3df() override;
            irr::core::vector2df readVector2df() override;
            irr::core::vector2di readVector2di() override;
            irr::core::quaternion readQuaternion() override;

        private:
            bool hasBytes(size_t n) const;
            bool expectType(irr::u8 type);
            // Reads a big-endian payload of n bytes (n <= 8) after the type byte; false (and
            // the valid flag cleared) when the type or the payload is missing.
            bool readPayload(irr::u8 type, size_t n, irr::u64& out);
            irr::u32 take32();
            irr::f32 takeF32();
            // The length-prefixed bytes of a string or wstring; null on failure.
            const irr::u8* readBytes(irr::u8 type, irr::u32& length);

            bool valid;
            const irr::u8* start;
            const irr::u8* cursor;
            size_t size;
        };
    }
}
