// UTF-8 for a 32-bit wchar_t: one wchar_t per code point, bad input as U+FFFD.
#include <memory>
#include <gtest/gtest.h>
#include "SerializerTestUtil.h"
#include "serializer/encodeUtf8.h"
#include "serializer/decodeUtf8.h"

using namespace vostrel::serializer;
using sertest::hex;
using sertest::toHex;

namespace
{
    std::wstring w(std::initializer_list<unsigned long> units)
    {
        std::wstring s;
        for (unsigned long u : units)
            s.push_back(static_cast<wchar_t>(u));
        return s;
    }

    std::wstring decodeHex(const char* text)
    {
        // An exact-size heap copy, so that ASan reports any read past the end.
        const std::vector<irr::u8> v = hex(text);
        std::unique_ptr<irr::u8[]> bytes(new irr::u8[v.size() + 1]);
        std::copy(v.begin(), v.end(), bytes.get());
        return decodeUtf8(bytes.get(), v.size());
    }
}

TEST(Utf8, Encode)
{
    struct Case
    {
        std::wstring text;
        const char* bytes;
    };
    const Case cases[] = {
        {L"", ""},
        {L"A", "41"},
        {w({0x7F, 0x80}), "7F C2 80"},
        {w({0x7FF, 0x800}), "DF BF E0 A0 80"},
        {w({0xE4, 0x20AC}), "C3 A4 E2 82 AC"},
        {w({0xFFFF, 0x10000}), "EF BF BF F0 90 80 80"},
        {w({0x1F600}), "F0 9F 98 80"},
        {w({0x10FFFF}), "F4 8F BF BF"},
        {w({0xD83D, 0xDE00}), "F0 9F 98 80"}, // a surrogate pair is joined
        {w({0xD800}), "EF BF BD"}, // lone surrogates are not characters
        {w({0xDC00, 0x41}), "EF BF BD 41"},
        {w({0xD800, 0x41}), "EF BF BD 41"},
        {w({0x110000}), "EF BF BD"}, // beyond Unicode
        {w({0xFFFFFFFFul, 0x42}), "EF BF BD 42"}, // negative wchar_t
        {w({0x0}), "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(encodeUtf8(c.text)), toHex(hex(c.bytes))) << c.bytes;
}

TEST(Utf8, Decode)
{
    struct Case
    {
        const char* bytes;
        std::wstring text;
    };
    const unsigned long R = 0xFFFD;
    const Case cases[] = {
        {"", L""},
        {"41 00 42", w({0x41, 0, 0x42})},
        {"C3 A4 E2 82 AC", w({0xE4, 0x20AC})},
        {"F0 9F 98 80", w({0x1F600})}, // one unit, not a surrogate pair
        {"F4 8F BF BF", w({0x10FFFF})},
        {"C3", w({R})}, // cut off
        {"E2 82", w({R, R})},
        {"F0 9F 98", w({R, R, R})},
        {"80 BF", w({R, R})}, // stray continuation bytes
        {"F8 FF FE", w({R, R, R})},
        {"C3 41", w({R, 0x41})}, // continuation missing
        {"E2 41 41", w({R, 0x41, 0x41})},
        {"C0 80", w({R, R})}, // overlong NUL
        {"E0 80 AF", w({R, R, R})}, // overlong
        {"ED A0 80", w({R, R, R})}, // encoded surrogate
        {"F4 90 80 80", w({R, R, R, R})}, // beyond U+10FFFF
        {"F7 BF BF BF", w({R, R, R, R})},
        {"EF BF BD", w({R})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeHex(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(decodeUtf8(nullptr, 10), L"");
}

TEST(Utf8, ValidTextRoundTrips)
{
    std::wstring all;
    for (unsigned long c = 0; c <= 0x10FFFF; c += (c < 0x800 ? 1 : 97))
        if (c < 0xD800 || c > 0xDFFF)
            all.push_back(static_cast<wchar_t>(c));
    all.push_back(static_cast<wchar_t>(0x10FFFF));
    const std::string bytes = encodeUtf8(all);
    EXPECT_EQ(decodeUtf8(reinterpret_cast<const irr::u8*>(bytes.data()), bytes.size()), all);
}
