/*
 * Reads a tagged big-endian binary stream from a buffer the caller keeps alive. reset checks four
 * fixed header bytes, then each value starts with a one-byte type tag followed by its payload.
 * Every typed read checks the tag and the remaining length; on a mismatch it clears valid and
 * returns zero, an empty string or a zero vector. Since hasBytes is false once valid is cleared,
 * all later reads fail too, so a caller can read a whole record and test isValid once.
 */
#include "serializer/CDeSerializerBin.h"
#include <cstring>
#include "serializer/decodeUtf8.h"

namespace vostrel
{
    namespace serializer
    {
        CDeSerializerBin::CDeSerializerBin(const irr::u8* data, size_t newSize)
            : valid(false), start(data), cursor(data), size(newSize)
        {
            reset();
        }

        CDeSerializerBin::~CDeSerializerBin() = default;

        // Rewinds to the first value and checks the header again, so it also clears an earlier
        // read's failure when the header is right.
        void CDeSerializerBin::reset()
        {
            cursor = start;
            // Null data or fewer than four bytes cannot hold the header; the cursor stays at
            // start.
            if (!start || size < 4)
            {
                valid = false;
                return;
            }
            valid = true;
            if (start[0] != 0x6D)
                valid = false;
            if (start[1] != 0x73)
                valid = false;
            if (start[2] != 0x67)
                valid = false;
            if (start[3] != 0x00)
                valid = false;
            // The cursor skips the header even when a byte differed; valid is already false then.
            cursor = start + 4;
        }

        bool CDeSerializerBin::isValid() const { return valid; }

        bool CDeSerializerBin::hasMoreData() const
        {
            // False once a read has failed, even if bytes remain.
            return valid && start && static_cast<size_t>(cursor - start) < size;
        }

        bool CDeSerializerBin::hasBytes(size_t n) const
        {
            if (!valid || !start || !cursor)
                return false;
            // For example, size 10 with the cursor 8 bytes in leaves 2, so hasBytes(3) is false.
            const size_t used = static_cast<size_t>(cursor - start);
            // Written as a difference so that a huge n cannot overflow.
            return used <= size && size - used >= n;
        }

        bool CDeSerializerBin::nextIs(EValueType type) const
        {
            // Looks without moving the cursor or clearing valid. The top bit is masked because a
            // bool's tag holds its value there.
            return hasBytes(1) && (*cursor & 0x7F) == (static_cast<unsigned>(type) & 0xFF);
        }

        bool CDeSerializerBin::expectType(irr::u8 type)
        {
            // The tag must match exactly; on failure the cursor stays on the tag byte.
            if (hasBytes(1) && *cursor == type)
            {
                ++cursor;
                return true;
            }
            valid = false;
            return false;
        }

        bool CDeSerializerBin::readPayload(irr::u8 type, size_t n, irr::u64& out)
        {
            out = 0;
            if (!expectType(type) || !hasBytes(n))
            {
                valid = false;
                return false;
            }
            // Payload bytes are big-endian, so 0x01 0x02 gives 258. The callers pass at most 8
            // bytes, so the value fits.
            for (size_t i = 0; i < n; ++i)
                out = (out << 8) | cursor[i];
            cursor += n;
            return true;
        }

        // Reads four bytes big-endian without a bounds check; every caller has checked hasBytes
        // first.
        irr::u32 CDeSerializerBin::take32()
        {
            const irr::u32 v = (static_cast<irr::u32>(cursor[0]) << 24) | (static_cast<irr::u32>(cursor[1]) << 16) |
                               (static_cast<irr::u32>(cursor[2]) << 8) | static_cast<irr::u32>(cursor[3]);
            cursor += 4;
            return v;
        }

        irr::f32 CDeSerializerBin::takeF32()
        {
            const irr::u32 bits = take32();
            irr::f32 f;
            // memcpy carries the bit pattern over unchanged, so NaN and infinities come back as
            // written.
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }

        // A byte run is the tag, a four-byte big-endian length and that many bytes. The returned
        // pointer points into the caller's buffer; no copy is made.
        const irr::u8* CDeSerializerBin::readBytes(irr::u8 type, irr::u32& length)
        {
            length = 0;
            if (!expectType(type) || !hasBytes(4))
            {
                valid = false;
                return nullptr;
            }
            const irr::u32 l = take32();
            // A length beyond the remaining bytes fails instead of reading past the buffer.
            if (!hasBytes(l))
            {
                valid = false;
                return nullptr;
            }
            const irr::u8* bytes = cursor;
            cursor += l;
            length = l;
            return bytes;
        }

        std::string CDeSerializerBin::readString()
        {
            irr::u32 length;
            const irr::u8* bytes = readBytes(EVT_STRING, length);
            if (!bytes)
                return std::string();
            // Built with the length, so zero bytes inside the string are kept.
            return std::string(reinterpret_cast<const char*>(bytes), length);
        }

        std::wstring CDeSerializerBin::readWString()
        {
            irr::u32 length;
            const irr::u8* bytes = readBytes(EVT_WSTRING, length);
            if (!bytes)
                return std::wstring();
            return decodeUtf8(bytes, length);
        }

        irr::u8 CDeSerializerBin::readU8()
        {
            irr::u64 v;
            return readPayload(EVT_U8, 1, v) ? static_cast<irr::u8>(v) : 0;
        }

        irr::u16 CDeSerializerBin::readU16()
        {
            irr::u64 v;
            return readPayload(EVT_U16, 2, v) ? static_cast<irr::u16>(v) : 0;
        }

        irr::u32 CDeSerializerBin::readU32()
        {
            irr::u64 v;
            return readPayload(EVT_U32, 4, v) ? static_cast<irr::u32>(v) : 0;
        }

        irr::u64 CDeSerializerBin::readU64()
        {
            irr::u64 v;
            return readPayload(EVT_U64, 8, v) ? v : 0;
        }

        irr::s8 CDeSerializerBin::readS8()
        {
            irr::u64 v;
            // Signed values pass through the unsigned type of the same width, so the top bit
            // becomes the sign: the byte 0xFF reads as -1.
            return readPayload(EVT_S8, 1, v) ? static_cast<irr::s8>(static_cast<irr::u8>(v)) : 0;
        }

        irr::s16 CDeSerializerBin::readS16()
        {
            irr::u64 v;
            return readPayload(EVT_S16, 2, v) ? static_cast<irr::s16>(static_cast<irr::u16>(v)) : 0;
        }

        irr::s32 CDeSerializerBin::readS32()
        {
            irr::u64 v;
            return readPayload(EVT_S32, 4, v) ? static_cast<irr::s32>(static_cast<irr::u32>(v)) : 0;
        }

        irr::s64 CDeSerializerBin::readS64()
        {
            irr::u64 v;
            return readPayload(EVT_S64, 8, v) ? static_cast<irr::s64>(v) : 0;
        }

        irr::f32 CDeSerializerBin::readF32()
        {
            irr::u64 v;
            if (!readPayload(EVT_F32, 4, v))
                return 0.0f;
            const irr::u32 bits = static_cast<irr::u32>(v);
            irr::f32 f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }

        irr::f64 CDeSerializerBin::readF64()
        {
            irr::u64 v;
            if (!readPayload(EVT_F64, 8, v))
                return 0.0;
            irr::f64 f;
            std::memcpy(&f, &v, sizeof f);
            return f;
        }

        bool CDeSerializerBin::readBool()
        {
            // A bool is a single byte, with its tag in the low seven bits and the value in the top
            // bit, so expectType's exact match cannot be used.
            if (hasBytes(1) && (*cursor & 0x7F) == EVT_BOOL)
            {
                const bool value = (*cursor & 0x80) != 0;
                ++cursor;
                return value;
            }
            valid = false;
            return false;
        }

        irr::core::vector3df CDeSerializerBin::readVector3df()
        {
            // One tag covers all three components. The 12 bytes are checked together, so takeF32
            // never reads past the end.
            if (!expectType(EVT_VECTOR3DF) || !hasBytes(12))
            {
                valid = false;
                return irr::core::vector3df(0.0f, 0.0f, 0.0f);
            }
            const irr::f32 x = takeF32();
            const irr::f32 y = takeF32();
            const irr::f32 z = takeF32();
            return irr::core::vector3df(x, y, z);
        }

        irr::core::vector2df CDeSerializerBin::readVector2df()
        {
            if (!expectType(EVT_VECTOR2DF) || !hasBytes(8))
            {
                valid = false;
                return irr::core::vector2df(0.0f, 0.0f);
            }
            const irr::f32 x = takeF32();
            const irr::f32 y = takeF32();
            return irr::core::vector2df(x, y);
        }

        irr::core::vector2di CDeSerializerBin::readVector2di()
        {
            if (!expectType(EVT_VECTOR2DI) || !hasBytes(8))
            {
                valid = false;
                return irr::core::vector2di(0, 0);
            }
            const irr::s32 x = static_cast<irr::s32>(take32());
            const irr::s32 y = static_cast<irr::s32>(take32());
            return irr::core::vector2di(x, y);
        }

        irr::core::quaternion CDeSerializerBin::readQuaternion()
        {
            if (!expectType(EVT_QUATERNION) || !hasBytes(16))
            {
                valid = false;
                // Not the identity: the binary form's default is all zeros.
                return irr::core::quaternion(0.0f, 0.0f, 0.0f, 0.0f);
            }
            // Components come in x, y, z, w order, the order the engine's quaternion constructor
            // takes.
            const irr::f32 x = takeF32();
            const irr::f32 y = takeF32();
            const irr::f32 z = takeF32();
            const irr::f32 w = takeF32();
            return irr::core::quaternion(x, y, z, w);
        }
    }
}
