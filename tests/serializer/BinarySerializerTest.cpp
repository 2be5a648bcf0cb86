// The binary form: exact bytes of every value type, round trips at the limits, reader errors.
#include <functional>
#include <limits>
#include <memory>
#include <gtest/gtest.h>
#include "SerializerTestUtil.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/CSerializerFactoryBin.h"

using namespace vostrel::serializer;
using sertest::hex;
using sertest::toHex;
using irr::core::quaternion;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::core::vector3df;

namespace
{
    std::string bodyHex(const CSerializerBin& w)
    {
        // Everything after the 4 header bytes.
        return toHex(w.getBuffer() + 4, w.getBufferSize() - 4);
    }
}

// A fresh writer and a reset writer must both hold exactly the header, so reset discards written
// records rather than leaving them behind.
TEST(BinarySerializer, NewBufferHoldsOnlyTheHeader)
{
    CSerializerBin w;
    EXPECT_EQ(toHex(w.getBuffer(), w.getBufferSize()), "6D 73 67 00");
    // Writing one value before reset proves that reset cuts the buffer back to the header and does
    // not just keep it.
    w.writeU8(1);
    w.reset();
    EXPECT_EQ(toHex(w.getBuffer(), w.getBufferSize()), "6D 73 67 00");
}

// Expected bytes written by hand from the layout (type byte, big-endian payload).
TEST(BinarySerializer, ExactBytesOfEachValueType)
{
    // One row per value type: a label to name a failing row, a write made through the ISerializer
    // interface, and the expected body bytes.
    struct Case
    {
        const char* label;
        std::function<void(ISerializer&)> write;
        const char* bytes;
    };
    const Case cases[] = {
        {"empty string", [](ISerializer& s) { s.writeString(""); }, "01 00 00 00 00"},
        {"string", [](ISerializer& s) { s.writeString("Al"); }, "01 00 00 00 02 41 6C"},
        {"string with NUL", [](ISerializer& s) { s.writeString(std::string("a\0", 2)); }, "01 00 00 00 02 61 00"},
        {"wstring", [](ISerializer& s) { s.writeWString(L"\u00E4\u20AC"); }, "02 00 00 00 05 C3 A4 E2 82 AC"},
        {"wstring astral", [](ISerializer& s) { s.writeWString(std::wstring(1, wchar_t(0x1F600))); },
         "02 00 00 00 04 F0 9F 98 80"},
        {"empty wstring", [](ISerializer& s) { s.writeWString(L""); }, "02 00 00 00 00"},
        {"u8", [](ISerializer& s) { s.writeU8(0xAB); }, "03 AB"},
        {"u16", [](ISerializer& s) { s.writeU16(1234); }, "04 04 D2"},
        {"u32", [](ISerializer& s) { s.writeU32(0x01020304u); }, "05 01 02 03 04"},
        {"u64", [](ISerializer& s) { s.writeU64(1ull << 40); }, "06 00 00 01 00 00 00 00 00"},
        {"s8", [](ISerializer& s) { s.writeS8(-128); }, "07 80"},
        {"s16", [](ISerializer& s) { s.writeS16(-2); }, "08 FF FE"},
        {"s32", [](ISerializer& s) { s.writeS32(-2147483647 - 1); }, "09 80 00 00 00"},
        {"s64", [](ISerializer& s) { s.writeS64(-1); }, "0A FF FF FF FF FF FF FF FF"},
        {"f32", [](ISerializer& s) { s.writeF32(1.0f); }, "0B 3F 80 00 00"},
        {"f32 negative zero", [](ISerializer& s) { s.writeF32(-0.0f); }, "0B 80 00 00 00"},
        {"f64", [](ISerializer& s) { s.writeF64(1.0); }, "0C 3F F0 00 00 00 00 00 00"},
        {"bool true", [](ISerializer& s) { s.writeBool(true); }, "8D"},
        {"bool false", [](ISerializer& s) { s.writeBool(false); }, "0D"},
        {"vector3df", [](ISerializer& s) { s.writeVector3df(vector3df(1, 2, 3)); },
         "0E 3F 80 00 00 40 00 00 00 40 40 00 00"},
        {"vector2df", [](ISerializer& s) { s.writeVector2df(vector2df(-2, 0.5f)); }, "0F C0 00 00 00 3F 00 00 00"},
        {"vector2di", [](ISerializer& s) { s.writeVector2di(vector2di(-1, 7)); }, "10 FF FF FF FF 00 00 00 07"},
        {"quaternion", [](ISerializer& s) { s.writeQuaternion(quaternion(0, 0, 0, 1)); },
         "11 00 00 00 00 00 00 00 00 00 00 00 00 3F 80 00 00"},
    };
    for (const Case& c : cases)
    {
        // A new writer for each row, so one case's bytes cannot run into the next.
        CSerializerBin w;
        c.write(w);
        EXPECT_EQ(bodyHex(w), toHex(hex(c.bytes))) << c.label;
    }
}

// The factory's writer and reader must agree: the buffer from createSerializer, header included,
// is accepted by createDeSerializer and gives back the written value.
TEST(BinarySerializer, FactoryMakesBinaryPair)
{
    CSerializerFactoryBin factory;
    std::unique_ptr<ISerializer> w(factory.createSerializer());
    ASSERT_TRUE(w);
    w->writeU16(7);
    std::unique_ptr<IDeSerializer> r(factory.createDeSerializer(w->getBuffer(), w->getBufferSize()));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isValid());
    EXPECT_EQ(r->readU16(), 7);
    // Reaching the end is not a failure; isValid stays true once the last record has been read.
    EXPECT_FALSE(r->hasMoreData());
    EXPECT_TRUE(r->isValid());
}

// Every value type at its limits, written and read back in one record; floats compared by bits.
TEST(BinarySerializer, RoundTripAtTheLimits)
{
    const float f32s[] = {0.0f,
                          -0.0f,
                          1.0f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          sertest::f32FromBits(0xFFC12345u)};
    const double f64s[] = {0.0,
                           -0.0,
                           1.0,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           sertest::f64FromBits(0xFFF0000000000001ull)};
    // An embedded NUL, high bytes, and a 70000-byte string whose length does not fit in 16 bits.
    const std::string strings[] = {"", "a", std::string("\0\xFF\x80", 3), std::string(70000, 'x')};
    // U+10FFFF, an astral character and a trailing NUL, so wide strings must keep code points
    // above U+FFFF and must not stop at NUL.
    const std::wstring wstrings[] = {L"", L"abc", L"\u00E4\u20AC\uFFFD",
                                     std::wstring(1, wchar_t(0x10FFFF)) + wchar_t(0x1F600) + L'\0'};

    // Every value goes into one buffer, so each read only finds its record if the read before it
    // consumed exactly the right number of bytes.
    CSerializerBin w;
    w.writeU8(0);
    w.writeU8(255);
    w.writeU16(0);
    w.writeU16(65535);
    w.writeU32(0);
    w.writeU32(0xFFFFFFFFu);
    w.writeU64(0);
    w.writeU64(std::numeric_limits<irr::u64>::max());
    w.writeS8(-128);
    w.writeS8(127);
    w.writeS8(0);
    w.writeS16(-32768);
    w.writeS16(32767);
    w.writeS32(std::numeric_limits<irr::s32>::min());
    w.writeS32(std::numeric_limits<irr::s32>::max());
    w.writeS64(std::numeric_limits<irr::s64>::min());
    w.writeS64(std::numeric_limits<irr::s64>::max());
    for (float f : f32s)
        w.writeF32(f);
    for (double f : f64s)
        w.writeF64(f);
    w.writeBool(true);
    w.writeBool(false);
    for (const auto& s : strings)
        w.writeString(s);
    for (const auto& s : wstrings)
        w.writeWString(s);
    // Vector and quaternion parts reuse the float limits by index: f32s[5] is max, f32s[9] quiet
    // NaN, f32s[3] min, f32s[4] lowest and f32s[6] denorm_min.
    w.writeVector3df(vector3df(-0.0f, f32s[5], f32s[9]));
    w.writeVector2df(vector2df(f32s[3], f32s[4]));
    w.writeVector2di(vector2di(std::numeric_limits<irr::s32>::min(), std::numeric_limits<irr::s32>::max()));
    w.writeQuaternion(quaternion(0, 0, 0, 0));
    w.writeQuaternion(quaternion(1.5f, -0.0f, f32s[9], f32s[6]));

    // Reads must come in write order, because each read checks the type byte of the next record.
    CDeSerializerBin r(w.getBuffer(), w.getBufferSize());
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_EQ(r.readU8(), 255);
    EXPECT_EQ(r.readU16(), 0);
    EXPECT_EQ(r.readU16(), 65535);
    EXPECT_EQ(r.readU32(), 0u);
    EXPECT_EQ(r.readU32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.readU64(), 0u);
    EXPECT_EQ(r.readU64(), std::numeric_limits<irr::u64>::max());
    EXPECT_EQ(r.readS8(), -128);
    EXPECT_EQ(r.readS8(), 127);
    EXPECT_EQ(r.readS8(), 0);
    EXPECT_EQ(r.readS16(), -32768);
    EXPECT_EQ(r.readS16(), 32767);
    EXPECT_EQ(r.readS32(), std::numeric_limits<irr::s32>::min());
    EXPECT_EQ(r.readS32(), std::numeric_limits<irr::s32>::max());
    EXPECT_EQ(r.readS64(), std::numeric_limits<irr::s64>::min());
    EXPECT_EQ(r.readS64(), std::numeric_limits<irr::s64>::max());
    for (float f : f32s)
        EXPECT_EQ(sertest::bits(r.readF32()), sertest::bits(f));
    for (double f : f64s)
        EXPECT_EQ(sertest::bits(r.readF64()), sertest::bits(f));
    // nextIs only looks ahead; the readBool after it still finds the same bool record.
    EXPECT_TRUE(r.nextIs(EVT_BOOL));
    EXPECT_TRUE(r.readBool());
    EXPECT_FALSE(r.readBool());
    for (const auto& s : strings)
        EXPECT_EQ(r.readString(), s);
    for (const auto& s : wstrings)
        EXPECT_EQ(r.readWString(), s);
    const vector3df v3 = r.readVector3df();
    EXPECT_EQ(sertest::bits(v3.X), 0x80000000u);
    EXPECT_EQ(sertest::bits(v3.Y), sertest::bits(f32s[5]));
    EXPECT_EQ(sertest::bits(v3.Z), sertest::bits(f32s[9]));
    const vector2df v2 = r.readVector2df();
    EXPECT_EQ(sertest::bits(v2.X), sertest::bits(f32s[3]));
    EXPECT_EQ(sertest::bits(v2.Y), sertest::bits(f32s[4]));
    const vector2di vi = r.readVector2di();
    EXPECT_EQ(vi.X, std::numeric_limits<irr::s32>::min());
    EXPECT_EQ(vi.Y, std::numeric_limits<irr::s32>::max());
    const quaternion q0 = r.readQuaternion();
    // For the all-zero quaternion only W is checked.
    EXPECT_EQ(q0.W, 0.0f);
    const quaternion q = r.readQuaternion();
    EXPECT_EQ(sertest::bits(q.X), sertest::bits(1.5f));
    EXPECT_EQ(sertest::bits(q.Y), 0x80000000u);
    EXPECT_EQ(sertest::bits(q.Z), sertest::bits(f32s[9]));
    EXPECT_EQ(sertest::bits(q.W), sertest::bits(f32s[6]));
    // Reading exactly what was written leaves the reader valid and at its end.
    EXPECT_TRUE(r.isValid());
    EXPECT_FALSE(r.hasMoreData());
}

// The cases are too short, a wrong fourth byte, a wrong first byte, and a wrong header followed by
// a well-formed u16 record. Only the exact 4 header bytes are accepted, whether or not records
// follow.
TEST(BinaryDeSerializer, Header)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"6D", false},
        {"6D 73 67", false},
        {"6D 73 67 01", false},
        {"6E 73 67 00", false},
        {"6D 73 67 01 04 00 07", false},
        {"6D 73 67 00", true},
        {"6D 73 67 00 03 01", true},
    };
    for (const Case& c : cases)
    {
        const std::vector<irr::u8> bytes = hex(c.bytes);
        CDeSerializerBin r(bytes.data(), bytes.size());
        EXPECT_EQ(r.isValid(), c.valid) << c.bytes;
        // hasMoreData is true only for a valid header with bytes after it.
        EXPECT_EQ(r.hasMoreData(), c.valid && bytes.size() > 4) << c.bytes;
        // A reader with a bad header refuses to look ahead, and its reads return 0.
        if (!c.valid)
        {
            EXPECT_FALSE(r.nextIs(EVT_U8)) << c.bytes;
            EXPECT_EQ(r.readU8(), 0) << c.bytes;
        }
    }
    // A null buffer with a nonzero size is invalid, and reset does not make it valid, so reset
    // checks the header again rather than just setting the flag.
    CDeSerializerBin none(nullptr, 100);
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.hasMoreData());
    EXPECT_EQ(none.readString(), "");
    none.reset();
    EXPECT_FALSE(none.isValid());
}

// nextIs compares seven bits, the reads compare the whole type byte (only bool uses bit 7).
TEST(BinaryDeSerializer, TypeBytes)
{
    // 83 has the U8 type code in its low seven bits and bit 7 set.
    const std::vector<irr::u8> bytes = hex("6D 73 67 00 83 01");
    CDeSerializerBin r(bytes.data(), bytes.size());
    // nextIs masks off bit 7, so it matches U8 but not S8. readU8 compares the whole byte, so it
    // fails, returns 0 and clears the flag.
    EXPECT_TRUE(r.nextIs(EVT_U8));
    EXPECT_FALSE(r.nextIs(EVT_S8));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_FALSE(r.isValid());

    const std::vector<irr::u8> bools = hex("6D 73 67 00 8D 0D 03");
    CDeSerializerBin b(bools.data(), bools.size());
    // nextIs treats both 8D and 0D as bools, and readBool takes its value from bit 7.
    EXPECT_TRUE(b.nextIs(EVT_BOOL));
    EXPECT_TRUE(b.readBool());
    EXPECT_TRUE(b.nextIs(EVT_BOOL));
    EXPECT_FALSE(b.readBool());
    EXPECT_TRUE(b.isValid());
    EXPECT_FALSE(b.readBool()); // 03 is not a bool
    EXPECT_FALSE(b.isValid());
}

// A failed read of any kind returns the default, clears the flag, and every later read fails
// until reset; the bytes are never read past their end.
TEST(BinaryDeSerializer, FailuresReturnDefaultsAndStick)
{
    // Each case is a record body placed after a valid header, with a check that the failed read
    // gave that type's zero value.
    struct Case
    {
        const char* label;
        const char* bytes;
        std::function<bool(IDeSerializer&)> readGivesDefault;
    };
    // The cases cover cut payloads, lengths beyond the remaining bytes (including FF FF FF FF),
    // mismatched types such as s32 read as u32 or string read as wstring, and empty bodies.
    const Case cases[] = {
        {"string length beyond data", "01 00 00 00 05 41 42", [](IDeSerializer& r) { return r.readString().empty(); }},
        {"string huge length", "01 FF FF FF FF 41", [](IDeSerializer& r) { return r.readString().empty(); }},
        {"string length cut", "01 00 00", [](IDeSerializer& r) { return r.readString().empty(); }},
        {"wstring huge length", "02 FF FF FF FF C3", [](IDeSerializer& r) { return r.readWString().empty(); }},
        {"string read as wstring", "01 00 00 00 01 41", [](IDeSerializer& r) { return r.readWString().empty(); }},
        {"u16 cut", "04 04", [](IDeSerializer& r) { return r.readU16() == 0; }},
        {"u32 wrong type", "09 00 00 00 01", [](IDeSerializer& r) { return r.readU32() == 0; }},
        {"u64 cut", "06 00 00 00 00 00 00 01", [](IDeSerializer& r) { return r.readU64() == 0; }},
        {"s8 missing", "", [](IDeSerializer& r) { return r.readS8() == 0; }},
        {"s16 cut", "08 7F", [](IDeSerializer& r) { return r.readS16() == 0; }},
        {"s32 cut", "09 7F 00 00", [](IDeSerializer& r) { return r.readS32() == 0; }},
        {"s64 as u64", "06 00 00 00 00 00 00 00 01", [](IDeSerializer& r) { return r.readS64() == 0; }},
        {"f32 cut", "0B 3F 80", [](IDeSerializer& r) { return sertest::bits(r.readF32()) == 0; }},
        {"f64 cut", "0C 3F F0 00 00 00 00 00", [](IDeSerializer& r) { return sertest::bits(r.readF64()) == 0; }},
        {"vector3df cut", "0E 3F 80 00 00 40 00 00 00 40 40 00",
         [](IDeSerializer& r) {
             vector3df v = r.readVector3df();
             return v.X == 0 && v.Y == 0 && v.Z == 0;
         }},
        {"vector2df as vector2di", "10 00 00 00 01 00 00 00 02",
         [](IDeSerializer& r) {
             vector2df v = r.readVector2df();
             return v.X == 0 && v.Y == 0;
         }},
        {"vector2di cut", "10 00 00 00 01 00 00 00",
         [](IDeSerializer& r) {
             vector2di v = r.readVector2di();
             return v.X == 0 && v.Y == 0;
         }},
        {"quaternion cut", "11 3F 80 00 00 3F 80 00 00 3F 80 00 00 3F 80 00",
         [](IDeSerializer& r) {
             quaternion q = r.readQuaternion();
             return q.X == 0 && q.Y == 0 && q.Z == 0 && q.W == 0;
         }},
        {"bool missing", "", [](IDeSerializer& r) { return !r.readBool(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // An exact-size heap copy, so that ASan reports any read past the record.
        const std::vector<irr::u8> v = hex(std::string("6D 73 67 00 ") + c.bytes + " ");
        std::unique_ptr<irr::u8[]> bytes(new irr::u8[v.size()]);
        std::copy(v.begin(), v.end(), bytes.get());
        CDeSerializerBin r(bytes.get(), v.size());
        ASSERT_TRUE(r.isValid());
        EXPECT_TRUE(c.readGivesDefault(r));
        EXPECT_FALSE(r.isValid());
        EXPECT_FALSE(r.hasMoreData());
        // After a failure nextIs is false for every type, not only the one that failed. The loop
        // assumes the type values from EVT_STRING to EVT_QUATERNION are contiguous, as the type
        // bytes 01 to 11 above suggest.
        for (int t = EVT_STRING; t <= EVT_QUATERNION; ++t)
            EXPECT_FALSE(r.nextIs(static_cast<EValueType>(t)));
        // reset makes the reader valid again and goes back to the first record. For "s8 missing"
        // and "bool missing" the body is empty, so v.size() is 4 and no data remain.
        r.reset();
        EXPECT_TRUE(r.isValid());
        EXPECT_EQ(r.hasMoreData(), v.size() > 4);
    }
}

// A payload cut short leaves its type byte consumed; a later reset starts over.
TEST(BinaryDeSerializer, ResetStartsOverAfterAFailure)
{
    // The records are u16 7, then a U8 type byte 03 with no payload.
    const std::vector<irr::u8> bytes = hex("6D 73 67 00 04 00 07 03");
    CDeSerializerBin r(bytes.data(), bytes.size());
    EXPECT_EQ(r.readU16(), 7);
    // The type byte matches, but the payload byte is missing, so the read returns 0 and clears the
    // flag.
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_FALSE(r.isValid());
    // The failure sticks: even a read that has no bytes to try returns 0.
    EXPECT_EQ(r.readU16(), 0);
    r.reset();
    EXPECT_TRUE(r.isValid());
    // After reset the first record reads again. The reader then stands at the 03 byte, which
    // nextIs still reports as U8 even though its payload is missing.
    EXPECT_EQ(r.readU16(), 7);
    EXPECT_TRUE(r.nextIs(EVT_U8));
}

// 0x10203 is 66051 bytes. The size is 4 header bytes, 1 type byte, 4 length bytes and the text,
// and "00 01 02 03" shows all four length bytes in big-endian order.
TEST(BinarySerializer, LongStringLengthIsBigEndian)
{
    CSerializerBin w;
    w.writeString(std::string(0x10203, 'z'));
    ASSERT_EQ(w.getBufferSize(), 4u + 5u + 0x10203u);
    EXPECT_EQ(toHex(w.getBuffer() + 4, 5), "01 00 01 02 03");
}
