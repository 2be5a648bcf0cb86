/*
 * Builds one binary record in a growing byte vector. reset writes a four-byte header, then each
 * write appends a type byte followed by a big-endian payload of fixed size, or, for strings, a
 * 32-bit byte count and the bytes. A bool has no payload; its value sits in the high bit of the
 * type byte. getBuffer and getBufferSize expose the vector directly, so the pointer holds only
 * until the next write or reset.
 */
#include "serializer/CSerializerBin.h"
#include <cstring>
#include "serializer/EValueType.h"
#include "serializer/encodeUtf8.h"

namespace vostrel
{
    namespace serializer
    {
        // Because the constructor calls reset, even an empty serializer's buffer holds the header,
        // so its size starts at 4.
        CSerializerBin::CSerializerBin() { reset(); }

        CSerializerBin::~CSerializerBin() = default;

        void CSerializerBin::put16(irr::u16 v)
        {
            // High byte first: 0x1234 is stored as 0x12, 0x34.
            buffer.push_back(static_cast<irr::u8>(v >> 8));
            buffer.push_back(static_cast<irr::u8>(v));
        }

        void CSerializerBin::put32(irr::u32 v)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                buffer.push_back(static_cast<irr::u8>(v >> shift));
        }

        void CSerializerBin::put64(irr::u64 v)
        {
            // Eight bytes, most significant first, in the same order as put16 and put32.
            for (int shift = 56; shift >= 0; shift -= 8)
                buffer.push_back(static_cast<irr::u8>(v >> shift));
        }

        void CSerializerBin::putF32(irr::f32 v)
        {
            irr::u32 bits;
            // memcpy takes the float's bit pattern without breaking aliasing rules; on IEEE-754
            // targets 1.0f is stored as 3F 80 00 00.
            std::memcpy(&bits, &v, sizeof bits);
            put32(bits);
        }

        void CSerializerBin::putBytes(irr::u8 type, const std::string& bytes)
        {
            const size_t size = bytes.size();
            // A string longer than the 32-bit range is cut to 0xFFFFFFFF bytes, so the stored
            // count always equals the number of bytes that follow it.
            const irr::u32 length = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<irr::u32>(size);
            buffer.push_back(type);
            put32(length);
            buffer.insert(buffer.end(), bytes.begin(), bytes.begin() + length);
        }

        void CSerializerBin::writeString(const std::string& value) { putBytes(EVT_STRING, value); }
        // The wide string is stored as UTF-8 under its own type, so its length counts bytes, not
        // characters.
        void CSerializerBin::writeWString(const std::wstring& value) { putBytes(EVT_WSTRING, encodeUtf8(value)); }

        void CSerializerBin::writeU8(irr::u8 value)
        {
            buffer.push_back(EVT_U8);
            buffer.push_back(value);
        }

        void CSerializerBin::writeU16(irr::u16 value)
        {
            buffer.push_back(EVT_U16);
            put16(value);
        }

        void CSerializerBin::writeU32(irr::u32 value)
        {
            buffer.push_back(EVT_U32);
            put32(value);
        }

        void CSerializerBin::writeU64(irr::u64 value)
        {
            buffer.push_back(EVT_U64);
            put64(value);
        }

        void CSerializerBin::writeS8(irr::s8 value)
        {
            buffer.push_back(EVT_S8);
            buffer.push_back(static_cast<irr::u8>(value));
        }

        void CSerializerBin::writeS16(irr::s16 value)
        {
            buffer.push_back(EVT_S16);
            // Signed values are stored as their two's-complement bits: -1 as an s16 becomes FF FF.
            put16(static_cast<irr::u16>(value));
        }

        void CSerializerBin::writeS32(irr::s32 value)
        {
            buffer.push_back(EVT_S32);
            put32(static_cast<irr::u32>(value));
        }

        void CSerializerBin::writeS64(irr::s64 value)
        {
            buffer.push_back(EVT_S64);
            put64(static_cast<irr::u64>(value));
        }

        void CSerializerBin::writeF32(irr::f32 value)
        {
            buffer.push_back(EVT_F32);
            putF32(value);
        }

        void CSerializerBin::writeF64(irr::f64 value)
        {
            irr::u64 bits;
            std::memcpy(&bits, &value, sizeof bits);
            buffer.push_back(EVT_F64);
            put64(bits);
        }

        void CSerializerBin::writeBool(bool value)
        {
            // True is written as the type byte with bit 0x80 set and false as the bare type byte;
            // either way the value takes one byte.
            buffer.push_back(value ? static_cast<irr::u8>(EVT_BOOL | 0x80) : static_cast<irr::u8>(EVT_BOOL));
        }

        void CSerializerBin::writeVector3df(const irr::core::vector3df& value)
        {
            buffer.push_back(EVT_VECTOR3DF);
            putF32(value.X);
            putF32(value.Y);
            putF32(value.Z);
        }

        void CSerializerBin::writeVector2df(const irr::core::vector2df& value)
        {
            buffer.push_back(EVT_VECTOR2DF);
            putF32(value.X);
            putF32(value.Y);
        }

        void CSerializerBin::writeVector2di(const irr::core::vector2di& value)
        {
            buffer.push_back(EVT_VECTOR2DI);
            // Integer coordinates are stored as their 32-bit two's-complement bits, as in
            // writeS32.
            put32(static_cast<irr::u32>(value.X));
            put32(static_cast<irr::u32>(value.Y));
        }

        void CSerializerBin::writeQuaternion(const irr::core::quaternion& value)
        {
            buffer.push_back(EVT_QUATERNION);
            putF32(value.X);
            putF32(value.Y);
            putF32(value.Z);
            putF32(value.W);
        }

        size_t CSerializerBin::getBufferSize() const { return buffer.size(); }
        const irr::u8* CSerializerBin::getBuffer() const { return buffer.data(); }

        void CSerializerBin::reset()
        {
            buffer.clear();
            // Reserving 1024 bytes avoids early reallocations for small records; clear keeps any
            // larger capacity the vector already holds.
            buffer.reserve(1024);
            // These four bytes begin every record and form the header that CDeSerializerBin checks
            // on reset.
            buffer.push_back(0x6D);
            buffer.push_back(0x73);
            buffer.push_back(0x67);
            buffer.push_back(0x00);
        }
    }
}
