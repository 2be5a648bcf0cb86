/*
 * Declares the serialiser that builds a record as bytes in one growing vector, for callers that
 * send or store them through getBuffer and getBufferSize; CSerializerFactoryBin pairs it with
 * CDeSerializerBin. Each write method adds one value tagged with its EValueType number as the type
 * byte, and reset starts the next record in the same vector, so a caller finishes with one
 * record's bytes before resetting.
 */
#pragma once
#include <vector>
#include "serializer/ISerializer.h"

namespace vostrel
{
    namespace serializer
    {
        // The binary form: the header "msg" and a zero byte, then per value one type byte and a
        // big-endian payload.
        class CSerializerBin : public ISerializer
        {
        public:
            CSerializerBin();
            ~CSerializerBin() override;

            void writeString(const std::string& value) override;
            void writeWString(const std::wstring& value) override;
            void writeU8(irr::u8 value) override;
            void writeU16(irr::u16 value) override;
            void writeU32(irr::u32 value) override;
            void writeU64(irr::u64 value) override;
            void writeS8(irr::s8 value) override;
            void writeS16(irr::s16 value) override;
            void writeS32(irr::s32 value) override;
            void writeS64(irr::s64 value) override;
            void writeF32(irr::f32 value) override;
            void writeF64(irr::f64 value) override;
            void writeBool(bool value) override;
            void writeVector3df(const irr::core::vector3df& value) override;
            void writeVector2df(const irr::core::vector2df& value) override;
            void writeVector2di(const irr::core::vector2di& value) override;
            void writeQuaternion(const irr::core::quaternion& value) override;

            size_t getBufferSize() const override;
            const irr::u8* getBuffer() const override;
            // Empties the buffer, reserves 1024 bytes and writes the header.
            void reset() override;

        private:
            void put16(irr::u16 v);
            void put32(irr::u32 v);
            void put64(irr::u64 v);
            void putF32(irr::f32 v);
            void putBytes(irr::u8 type, const std::string& bytes);

            // Holds the header and every value of the current record. Appending can move a
            // vector's storage, which is why an address from getBuffer lasts only until the next
            // write.
            std::vector<irr::u8> buffer;
        };
    }
}
