// The XML form through the engine's own writer and reader: number text, limits, bad input.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <unistd.h>
#include <gtest/gtest.h>
#include "SerializerTestUtil.h"
#include "XmlTestSupport.h"
#include "serializer/CSerializerXML.h"
#include "serializer/CDeSerializerXML.h"
#include "support/TempFolder.h"

using namespace vostrel::serializer;
using irr::core::quaternion;
using irr::core::vector2df;
using irr::core::vector2di;
using irr::core::vector3df;

namespace
{
    // The body of one record "<message> ... </message>" as the list of its value elements.
    std::vector<std::wstring> valueElements(const std::vector<irr::u8>& file)
    {
        // Keeps one entry per written value: the message wrapper and every closing entry are
        // dropped, including the "/name" that elements() adds after an empty element.
        std::vector<std::wstring> all = xmltest::elements(file), out;
        for (const auto& e : all)
            if (e != L"message" && e != L"/message" && e[0] != L'/')
                out.push_back(e);
        return out;
    }

    // The Reader(wstring) constructor stores this text as UTF-32 with a byte order mark, the form
    // the engine reader takes as wide text.
    std::wstring record(const std::wstring& values)
    {
        return L"<?xml version=\"1.0\"?>\n<message>\n" + values + L"</message>\n";
    }
}

// Writes one value of each kind and checks the element name and attribute text each write
// produces. The text is read back through the engine reader, so indentation does not matter and
// attribute escapes come back as their characters.
TEST(XmlSerializer, NumberAndValueText)
{
    const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
        CSerializerXML s(w);
        s.writeU8(200); // a number, not a character
        s.writeS8(-1);
        s.writeU16(65535);
        s.writeS16(-32768);
        s.writeU32(4294967295u);
        s.writeS32(-2147483647 - 1);
        s.writeU64(18446744073709551615ull);
        s.writeS64(std::numeric_limits<irr::s64>::min());
        // Floats are written with six decimals, so 0.1f shows as 0.100000 and -0.0f keeps its sign
        // as -0.000000.
        s.writeF32(0.1f);
        s.writeF32(1.5f);
        s.writeF32(-0.0f);
        s.writeF64(-2.25);
        s.writeBool(true);
        s.writeBool(false);
        // Eleven bytes: 'A', the UTF-8 pair C3 A4, a space, the five XML special characters and
        // two dots.
        s.writeString(std::string("A\xC3\xA4 \"<&>'..", 11));
        // With a 32-bit wchar_t, 0x1F600 is one unit, not a surrogate pair.
        s.writeWString(std::wstring(L"\u00E4\u20AC") + wchar_t(0x1F600));
        s.writeVector3df(vector3df(1, -2, 0.5f));
        s.writeVector2df(vector2df(3, 4));
        s.writeVector2di(vector2di(-1, 7));
        s.writeQuaternion(quaternion(0, 0, 0, 1));
    });
    const std::vector<std::wstring> expected = {
        L"u8 value=200",
        L"s8 value=-1",
        L"u16 value=65535",
        L"s16 value=-32768",
        L"u32 value=4294967295",
        L"s32 value=-2147483648",
        L"u64 value=18446744073709551615",
        L"s64 value=-9223372036854775808",
        L"f32 value=0.100000",
        L"f32 value=1.500000",
        L"f32 value=-0.000000",
        L"f64 value=-2.250000",
        L"bool value=true",
        L"bool value=false",
        std::wstring(L"string value=A") + wchar_t(0xE4) + L" \"<&>'..", // the UTF-8 text as its characters
        std::wstring(L"wstring value=\u00E4\u20AC") + wchar_t(0x1F600),
        L"vector3df x=1.000000 y=-2.000000 z=0.500000",
        L"vector2df x=3.000000 y=4.000000",
        L"vector2di x=-1 y=7",
        L"quaternion x=0.000000 y=0.000000 z=0.000000 w=1.000000",
    };
    EXPECT_EQ(valueElements(file), expected);
}

// The engine writer stores the file in 4-byte little-endian units (wchar_t is 32 bits here):
// characters outside the BMP are one unit, and special characters are escaped.
TEST(XmlSerializer, FileFormOfOneRecord)
{
    const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
        CSerializerXML s(w);
        s.writeU16(7);
        s.writeWString(std::wstring(1, wchar_t(0x1F600)) + L"&");
    });
    ASSERT_GE(file.size(), 8u);
    // FF FE 00 00 is the UTF-32 little-endian byte order mark; '<' then takes 3C 00 00 00, one
    // 4-byte unit per character.
    EXPECT_EQ(sertest::toHex(file.data(), 8), "FF FE 00 00 3C 00 00 00"); // BOM, '<'
    // The mark becomes the first character of the text; the searches below do not depend on it.
    const std::wstring text = xmltest::wideText(file);
    EXPECT_NE(text.find(L"<message>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<u16 value=\"7\" />"), std::wstring::npos);
    EXPECT_NE(text.find(std::wstring(L"<wstring value=\"") + wchar_t(0x1F600) + L"&amp;\" />"), std::wstring::npos);
    EXPECT_NE(text.find(L"</message>"), std::wstring::npos);
}

// Writes every type at its range ends and special float values into one record, then reads them
// back in the same order and requires exact equality.
TEST(XmlSerializer, RoundTripAtTheLimits)
{
    const float f32s[] = {0.0f,
                          -0.0f,
                          1.0f,
                          0.1f,
                          -1.5f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN()};
    const double f64s[] = {0.0,
                           -0.0,
                           0.25,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    // The third string is 10 bytes: control bytes 01 and 7F, then two-, two- and four-byte UTF-8
    // sequences; the last holds the XML special characters, a space and a tab.
    const std::string strings[] = {"", "plain", std::string("\x01\x7F\xC2\x80\xC3\xA4\xF0\x9F\x98\x80", 10),
                                   "\"<&>' \t"};
    const std::wstring wstrings[] = {L"", L"\u00E4\u20AC\uFFFD", std::wstring(1, wchar_t(0x10FFFF)) + wchar_t(0x1F600)};

    const std::vector<irr::u8> file = xmltest::writeXml([&](irr::io::IXMLWriter* w) {
        CSerializerXML s(w);
        s.writeU8(0);
        s.writeU8(255);
        s.writeS8(-128);
        s.writeS8(127);
        s.writeU16(0);
        s.writeU16(65535);
        s.writeS16(-32768);
        s.writeS16(32767);
        s.writeU32(0);
        s.writeU32(0xFFFFFFFFu);
        s.writeS32(std::numeric_limits<irr::s32>::min());
        s.writeS32(std::numeric_limits<irr::s32>::max());
        s.writeU64(0);
        s.writeU64(std::numeric_limits<irr::u64>::max());
        s.writeS64(std::numeric_limits<irr::s64>::min());
        s.writeS64(std::numeric_limits<irr::s64>::max());
        for (float f : f32s)
            s.writeF32(f);
        for (double f : f64s)
            s.writeF64(f);
        s.writeBool(true);
        s.writeBool(false);
        for (const auto& t : strings)
            s.writeString(t);
        for (const auto& t : wstrings)
            s.writeWString(t);
        s.writeVector3df(vector3df(-0.0f, 2.5f, std::numeric_limits<float>::max()));
        s.writeVector2df(vector2df(-1, 0.125f));
        s.writeVector2di(vector2di(std::numeric_limits<irr::s32>::min(), std::numeric_limits<irr::s32>::max()));
        s.writeQuaternion(quaternion(0, 0, 0, 0));
        s.writeQuaternion(quaternion(0.5f, -0.25f, 1, -1));
    });

    xmltest::Reader reader(file);
    CDeSerializerXML r(reader.get());
    // If the reader rejected the file, every read below would give only defaults, so this check
    // stops the test.
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_EQ(r.readU8(), 255);
    EXPECT_EQ(r.readS8(), -128);
    EXPECT_EQ(r.readS8(), 127);
    EXPECT_EQ(r.readU16(), 0);
    EXPECT_EQ(r.readU16(), 65535);
    EXPECT_EQ(r.readS16(), -32768);
    EXPECT_EQ(r.readS16(), 32767);
    EXPECT_EQ(r.readU32(), 0u);
    EXPECT_EQ(r.readU32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.readS32(), std::numeric_limits<irr::s32>::min());
    EXPECT_EQ(r.readS32(), std::numeric_limits<irr::s32>::max());
    EXPECT_EQ(r.readU64(), 0u);
    EXPECT_EQ(r.readU64(), std::numeric_limits<irr::u64>::max());
    EXPECT_EQ(r.readS64(), std::numeric_limits<irr::s64>::min());
    EXPECT_EQ(r.readS64(), std::numeric_limits<irr::s64>::max());
    // Compared as bit patterns because NaN never equals itself under ==, and == cannot tell -0.0
    // from 0.0; the NaN's sign must also survive.
    for (float f : f32s)
        EXPECT_EQ(sertest::bits(r.readF32()), sertest::bits(f)) << f;
    for (double f : f64s)
        EXPECT_EQ(sertest::bits(r.readF64()), sertest::bits(f)) << f;
    EXPECT_TRUE(r.readBool());
    EXPECT_FALSE(r.readBool());
    for (const auto& t : strings)
        EXPECT_EQ(r.readString(), t);
    for (const auto& t : wstrings)
        EXPECT_EQ(r.readWString(), t);
    const vector3df v3 = r.readVector3df();
    // 0x80000000 is -0.0f, so the sign of the zero X came back.
    EXPECT_EQ(sertest::bits(v3.X), 0x80000000u);
    EXPECT_EQ(v3.Y, 2.5f);
    EXPECT_EQ(v3.Z, std::numeric_limits<float>::max());
    const vector2df v2 = r.readVector2df();
    EXPECT_EQ(v2.X, -1.0f);
    EXPECT_EQ(v2.Y, 0.125f);
    const vector2di vi = r.readVector2di();
    EXPECT_EQ(vi.X, std::numeric_limits<irr::s32>::min());
    EXPECT_EQ(vi.Y, std::numeric_limits<irr::s32>::max());
    // An all-zero quaternion reads back as zero and is not replaced by the identity.
    const quaternion q0 = r.readQuaternion();
    EXPECT_EQ(q0.X, 0.0f);
    EXPECT_EQ(q0.W, 0.0f);
    const quaternion q = r.readQuaternion();
    EXPECT_EQ(q.X, 0.5f);
    EXPECT_EQ(q.Y, -0.25f);
    EXPECT_EQ(q.Z, 1.0f);
    EXPECT_EQ(q.W, -1.0f);
    EXPECT_TRUE(r.isValid());
    // Once every value is read, nextIs is false for each type from EVT_STRING to EVT_QUATERNION.
    for (int t = EVT_STRING; t <= EVT_QUATERNION; ++t)
        EXPECT_FALSE(r.nextIs(static_cast<EValueType>(t))) << "after the last value";
}

// Attribute text of other writers (or of a damaged file): integers parse as 32-bit values and
// are cut to their width, never wrap through a 64-bit long; floats never follow the locale.
TEST(XmlDeSerializer, NumberTextParsing)
{
    struct Case
    {
        const wchar_t* element;
        const wchar_t* text;
        // The check both performs the read and judges it, so each case can use its own read and
        // comparison, such as isinf or isnan.
        std::function<bool(IDeSerializer&)> check;
    };
    // Worked numbers: "300" as u8 is 300 - 256 = 44; "200" as s8 is 200 - 256 = -56; "4294967297"
    // is clamped to 0x7FFFFFFF, whose low 16 bits are 0xFFFF; "  +12abc" skips spaces, takes the
    // sign and stops at 'a', giving 12; "1,5" stops at the comma, giving 1.0. A bool is true only
    // for the exact text "true": case and trailing spaces count.
    const Case cases[] = {
        {L"u8", L"300", [](IDeSerializer& r) { return r.readU8() == 44; }},
        {L"u8", L"-1", [](IDeSerializer& r) { return r.readU8() == 255; }},
        {L"s8", L"-1", [](IDeSerializer& r) { return r.readS8() == -1; }},
        {L"s8", L"200", [](IDeSerializer& r) { return r.readS8() == -56; }},
        {L"u16", L"  +12abc", [](IDeSerializer& r) { return r.readU16() == 12; }},
        {L"u16", L"4294967297", [](IDeSerializer& r) { return r.readU16() == 0xFFFF; }}, // clamped to s32 max, then cut
        {L"s16", L"-70000", [](IDeSerializer& r) { return r.readS16() == static_cast<irr::s16>(-70000); }},
        {L"s32", L"5000000000", [](IDeSerializer& r) { return r.readS32() == 2147483647; }},
        {L"s32", L"-5000000000", [](IDeSerializer& r) { return r.readS32() == -2147483647 - 1; }},
        {L"s32", L"99999999999999999999999", [](IDeSerializer& r) { return r.readS32() == 2147483647; }},
        {L"s32", L"abc", [](IDeSerializer& r) { return r.readS32() == 0; }},
        {L"s32", L"", [](IDeSerializer& r) { return r.readS32() == 0; }},
        {L"s32", L"\u0663", [](IDeSerializer& r) { return r.readS32() == 0; }}, // not an ASCII digit
        {L"u32", L"5000000000", [](IDeSerializer& r) { return r.readU32() == 4294967295u; }},
        {L"u32", L"-1", [](IDeSerializer& r) { return r.readU32() == 4294967295u; }},
        {L"u32", L"-4294967296", [](IDeSerializer& r) { return r.readU32() == 4294967295u; }},
        {L"u64", L"18446744073709551616",
         [](IDeSerializer& r) { return r.readU64() == std::numeric_limits<irr::u64>::max(); }},
        {L"s64", L"-99999999999999999999",
         [](IDeSerializer& r) { return r.readS64() == std::numeric_limits<irr::s64>::min(); }},
        {L"f32", L"1,5", [](IDeSerializer& r) { return r.readF32() == 1.0f; }},
        {L"f32", L" -2.5e1x", [](IDeSerializer& r) { return r.readF32() == -25.0f; }},
        {L"f32", L"1e999", [](IDeSerializer& r) { return std::isinf(r.readF32()); }},
        {L"f32", L"\u0131", [](IDeSerializer& r) { return r.readF32() == 0.0f; }}, // its low byte is '1'
        {L"f32", L"junk", [](IDeSerializer& r) { return r.readF32() == 0.0f; }},
        {L"f64", L"nan", [](IDeSerializer& r) { return std::isnan(r.readF64()); }},
        {L"bool", L"True", [](IDeSerializer& r) { return !r.readBool(); }},
        {L"bool", L"true ", [](IDeSerializer& r) { return !r.readBool(); }},
        {L"bool", L"true", [](IDeSerializer& r) { return r.readBool(); }},
        {L"string", L"\u20AC", [](IDeSerializer& r) { return r.readString() == "\xE2\x82\xAC"; }}, // UTF-8 of the text
        // Files of the old form hold a string's bytes 0x80 to 0xFF as U+FF80 to U+FFFF: "\xC3\x80" is
        // the UTF-8 of the letter A with a grave accent, its second byte the lowest of the range.
        {L"string", L"\xFFC3\xFF80", [](IDeSerializer& r) { return r.readString() == "\xC3\x80"; }},
        {L"string", L"\xFFC3\xFFBF", [](IDeSerializer& r) { return r.readString() == "\xC3\xBF"; }},
        // U+FF7F lies below the range: the value is text, its characters as UTF-8.
        {L"string", L"\xFF7F\xFFC3\xFF80",
         [](IDeSerializer& r) { return r.readString() == "\xEF\xBD\xBF\xEF\xBF\x83\xEF\xBE\x80"; }},
    };
    // Each case gets its own reader over a one-element record, so one case cannot shift the
    // position for the next.
    for (const Case& c : cases)
    {
        // The text goes into the attribute unescaped, so case texts must not contain a quote, '<'
        // or '&'.
        xmltest::Reader reader(record(std::wstring(L"<") + c.element + L" value=\"" + c.text + L"\" />\n"));
        CDeSerializerXML r(reader.get());
        EXPECT_TRUE(c.check(r)) << c.element << " " << std::string(c.text, c.text + wcslen(c.text));
        // Odd number text still counts as a read of the right type: the valid flag stays set in
        // every case.
        EXPECT_TRUE(r.isValid());
    }
}

// With the process in a locale whose decimal mark is a comma (as after setlocale(LC_ALL, "")
// on a German desktop), the text still has a point and still reads back.
TEST(XmlSerializer, FloatTextIgnoresTheLocale)
{
    // The locale is built in a temporary folder, so the test needs no installed German locale.
    const testsupport::TempFolder folder("drozzle-locale");
    ASSERT_FALSE(folder.path().empty());
    const char* dir = folder.path().c_str();
    // localedef needs the locale sources on the machine; its output is discarded.
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // Any failure, including a missing localedef, leaves made false and leads to the skip below.
    const bool made = std::system(command.c_str()) == 0;
    // LOCPATH makes the C library look for locales in the folder; it must be set before setlocale.
    setenv("LOCPATH", dir, 1);
    const bool set = made && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (set)
    {
        char probe[32];
        // A comma here proves that C library number formatting really changed before the
        // serializer is checked.
        std::snprintf(probe, sizeof probe, "%f", 1.5);
        EXPECT_STREQ(probe, "1,500000"); // the locale really is in effect
        const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
            CSerializerXML s(w);
            s.writeF32(1.5f);
            s.writeF64(-1234.0625);
            s.writeVector2df(vector2df(0.5f, 2));
        });
        EXPECT_EQ(valueElements(file), (std::vector<std::wstring>{L"f32 value=1.500000", L"f64 value=-1234.062500",
                                                                  L"vector2df x=0.500000 y=2.000000"}));
        xmltest::Reader reader(file);
        CDeSerializerXML r(reader.get());
        // Reading back must ignore the locale as well; with the comma locale, a locale-aware parse
        // would stop at the point.
        EXPECT_EQ(r.readF32(), 1.5f);
        EXPECT_EQ(r.readF64(), -1234.0625);
        EXPECT_EQ(r.readVector2df().X, 0.5f);
        // The checks above are all EXPECT, so this line is reached even when they fail, and later
        // tests in the process are not left in the comma locale.
        std::setlocale(LC_ALL, "C");
    }
    unsetenv("LOCPATH");
    // The skip comes last because GTEST_SKIP returns from the test, and returning earlier would
    // leave LOCPATH set.
    if (!set)
        GTEST_SKIP() << "no locale with a decimal comma could be made here";
}

// The full fixed-point text of -DBL_MAX must be written, not cut short.
TEST(XmlSerializer, DoubleExtremesAreWrittenWhole)
{
    const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
        CSerializerXML s(w);
        s.writeF64(-std::numeric_limits<double>::max());
    });
    const std::vector<std::wstring> e = valueElements(file);
    ASSERT_EQ(e.size(), 1u);
    // "-" + 309 integer digits + "." + 6 decimals
    EXPECT_EQ(e[0].size(), std::wstring(L"f64 value=").size() + 1 + 309 + 1 + 6);
    // DBL_MAX is about 1.797e308, so its integer part has 309 digits and the text starts with
    // -179.
    EXPECT_EQ(e[0].substr(0, 14), L"f64 value=-179");
}

// Reads follow the current element: the wrong type fails without moving, defaults are
// returned, and a later good read does not make the reader valid again.
TEST(XmlDeSerializer, WrongTypeMissingAttributesAndStickyFlag)
{
    // Four elements: a u8 with a value, a quaternion with only x, a vector2di with only y, and a
    // u8 with no attribute.
    xmltest::Reader reader(record(L"<u8 value=\"5\" />\n<quaternion x=\"2\" />\n<vector2di y=\"3\" />\n<u8 />\n"));
    CDeSerializerXML r(reader.get());
    ASSERT_TRUE(r.isValid());
    ASSERT_TRUE(r.hasMoreData());
    EXPECT_TRUE(r.nextIs(EVT_U8));
    EXPECT_FALSE(r.nextIs(EVT_S8));
    EXPECT_FALSE(r.nextIs(static_cast<EValueType>(0)));
    EXPECT_FALSE(r.nextIs(static_cast<EValueType>(18)));
    const quaternion wrong = r.readQuaternion(); // stands on u8
    // A failed read returns the identity quaternion (0, 0, 0, 1) and clears the valid flag.
    EXPECT_EQ(wrong.X, 0.0f);
    EXPECT_EQ(wrong.W, 1.0f);
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(r.readU8(), 5); // did not move; the read works but the flag stays cleared
    EXPECT_FALSE(r.isValid());
    // Only x is present, so y and z read as 0 and w as 1.
    const quaternion q = r.readQuaternion();
    EXPECT_EQ(q.X, 2.0f);
    EXPECT_EQ(q.Y, 0.0f);
    EXPECT_EQ(q.Z, 0.0f);
    EXPECT_EQ(q.W, 1.0f);
    const vector2di v = r.readVector2di();
    EXPECT_EQ(v.X, 0);
    EXPECT_EQ(v.Y, 3);
    // A u8 with no value attribute reads 0; after it the record holds no more values, so nextIs is
    // false and another read also gives 0.
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_FALSE(r.nextIs(EVT_U8));
    EXPECT_EQ(r.readU8(), 0);
}

TEST(XmlDeSerializer, RecordStructure)
{
    // Other elements, text and comments inside and between records are skipped; a reset in
    // the middle of a record skips the rest of it; a record without its closing tag ends at
    // the next "message".
    xmltest::Reader reader(
        L"<?xml version=\"1.0\"?>\n<replay>\n"
        L"<message>\n<note text=\"x\" />hello<!-- c -->\n<u8 value=\"1\" />\n<other></other>\n<u8 value=\"2\" />\n</message>\n"
        L"junk<foo/>\n"
        L"<message>\n<s8 value=\"3\" />\n<s8 value=\"4\" />\n</message>\n"
        L"<message>\n<u16 value=\"5\" />\n"
        L"<message>\n<u16 value=\"6\" />\n</message>\n"
        L"<message></message>\n"
        L"</replay>\n");
    CDeSerializerXML r(reader.get());
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.readU8(), 1);
    EXPECT_TRUE(r.nextIs(EVT_U8));
    EXPECT_EQ(r.readU8(), 2);
    // The closing message tag ends the record; nextIs is false but the valid flag stays set.
    EXPECT_FALSE(r.nextIs(EVT_U8));
    EXPECT_TRUE(r.isValid());

    // reset goes past the text and the foo element between records to the next record and makes
    // the reader valid again.
    r.reset();
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.readS8(), 3);
    r.reset(); // skips the s8 4

    EXPECT_TRUE(r.hasMoreData());
    EXPECT_EQ(r.readU16(), 5);
    EXPECT_TRUE(r.nextIs(static_cast<EValueType>(0)) == false);
    EXPECT_EQ(r.readU16(), 0); // stands on the next "message": no value
    // Reaching the start of the next message in place of a value clears the flag.
    EXPECT_FALSE(r.isValid());

    // From inside the unclosed record, reset starts at the message the reader stands on, which
    // holds u16 6.
    r.reset();
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.readU16(), 6);

    r.reset(); // the empty record
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.hasMoreData());

    r.reset(); // end of input
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.hasMoreData());
    EXPECT_EQ(r.readU8(), 0);
}

// A null reader, input that is not XML and a file without a message root all give an invalid
// reader whose reads return defaults.
TEST(XmlDeSerializer, NoReaderAndNotXml)
{
    CDeSerializerXML none(nullptr);
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.hasMoreData());
    EXPECT_FALSE(none.nextIs(EVT_U8));
    EXPECT_EQ(none.readString(), "");
    EXPECT_EQ(none.readWString(), L"");
    EXPECT_EQ(none.readU64(), 0u);
    EXPECT_EQ(none.readQuaternion().W, 1.0f);
    // reset does not make a null reader valid.
    none.reset();
    EXPECT_FALSE(none.isValid());

    const std::vector<irr::u8> noise = {0x00, 0xFF, 0x3C, 0x3C, 0x2F, 0x3E, 0x26, 0x01};
    xmltest::Reader reader(noise);
    CDeSerializerXML r(reader.get());
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.hasMoreData());

    // The root is messages, not message, so no record is found.
    xmltest::Reader wrongRoot(L"<messages>\n<u8 value=\"1\" />\n</messages>\n");
    CDeSerializerXML w(wrongRoot.get());
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(w.readU8(), 0);
}

// Writes through a null writer do nothing visible here; with a writer, reset ends the current
// record, so the next write opens a new one.
TEST(XmlSerializer, NullWriterAndReset)
{
    {
        CSerializerXML s(nullptr);
        s.writeString("x");
        s.writeQuaternion(quaternion());
        s.reset();
        EXPECT_EQ(s.getBufferSize(), 0u);
        EXPECT_EQ(s.getBuffer(), nullptr);
    }
    const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
        CSerializerXML s(w);
        s.writeU8(1);
        s.reset();
        s.writeU8(2);
    });
    // Two records with one u8 each; elements() lists "/u8" after each empty value element.
    EXPECT_EQ(xmltest::elements(file), (std::vector<std::wstring>{L"message", L"u8 value=1", L"/u8", L"/message",
                                                                  L"message", L"u8 value=2", L"/u8", L"/message"}));
}
