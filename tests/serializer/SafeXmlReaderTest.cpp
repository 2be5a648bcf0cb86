// Damaged replay files: the engine reader is only ever given text it can read to its end.
#include <memory>
#include <gtest/gtest.h>
#include "XmlTestSupport.h"
#include "serializer/CDeSerializerXML.h"
#include "serializer/createSafeXMLReader.h"
#include "serializer/CSerializerXML.h"
#include "helpers/StringHelpers.h"

using namespace vostrel::serializer;

namespace
{
    const std::wstring Good = L"\xFEFF<?xml version=\"1.0\"?>\n<replay>\n<message>\n<u8 value=\"1\" />\n</message>\n";

    std::vector<irr::u8> utf32(const std::wstring& text)
    {
        std::vector<irr::u8> b = xmltest::utf32File(text);
        b.erase(b.begin(), b.begin() + 4); // the text brings its own mark (or none)
        return b;
    }

    std::vector<irr::u8> utf16(const std::wstring& text)
    {
        std::vector<irr::u8> b;
        for (wchar_t c : text)
        {
            b.push_back(static_cast<irr::u8>(c & 0xFF));
            b.push_back(static_cast<irr::u8>((c >> 8) & 0xFF));
        }
        return b;
    }

    std::vector<irr::u8> bytes8(const std::wstring& text)
    {
        std::vector<irr::u8> b;
        for (wchar_t c : text)
            if (c != 0xFEFF)
                b.push_back(static_cast<irr::u8>(c));
        return b;
    }

    // Reads every record of the file and returns the u8 values found, in order.
    std::vector<int> readAll(std::vector<irr::u8> bytes)
    {
        std::vector<int> values;
        std::unique_ptr<irr::u8[]> copy(new irr::u8[bytes.size() + 1]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(
            copy.get(), static_cast<irr::s32>(bytes.size()), "replay.xml", false);
        irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file);
        file->drop();
        if (!reader)
            return {-1};
        {
            CDeSerializerXML d(reader);
            for (int i = 0; i < 100 && d.hasMoreData(); ++i)
            {
                while (d.nextIs(EVT_U8))
                    values.push_back(d.readU8());
                d.reset();
            }
        }
        reader->drop();
        return values;
    }
}

TEST(SafeXmlReader, SoundFilesReadAsWritten)
{
    const std::vector<irr::u8> file = xmltest::writeXml([](irr::io::IXMLWriter* w) {
        w->writeElement(L"replay", false);
        for (int i = 0; i < 3; ++i)
        {
            CSerializerXML s(w);
            s.writeU8(static_cast<irr::u8>(10 + i));
            s.writeU8(static_cast<irr::u8>(20 + i));
        }
        w->writeClosingTag(L"replay");
    });
    EXPECT_EQ(readAll(file), (std::vector<int>{10, 20, 11, 21, 12, 22}));
    EXPECT_EQ(readAll(utf16(Good + L"</replay>\n")), (std::vector<int>{1}));
    EXPECT_EQ(readAll(bytes8(Good + L"</replay>\n")), (std::vector<int>{1}));
}

// Each file holds one sound record, then damage that would make the engine reader run past
// its buffer. The sound record still reads.
TEST(SafeXmlReader, DamagedEndsAreCutOff)
{
    struct Case
    {
        const char* label;
        std::vector<irr::u8> bytes;
    };
    std::vector<Case> cases = {
        {"cut inside a value element", utf32(Good + L"<message>\n<u8 val")},
        {"cut inside an element name", utf32(Good + L"<mess")},
        {"cut after an attribute", utf32(Good + L"<message>\n<u8 value=\"2\"")},
        {"cut after a slash", utf32(Good + L"<message>\n<u8 value=\"2\" /")},
        {"cut inside a closing tag", utf32(Good + L"</repl")},
        {"cut right after <", utf32(Good + L"<")},
        {"open definition", utf32(Good + L"<?xml ")},
        {"short comment", utf32(Good + L"<!x>\n</replay>\n")},
        {"open comment", utf32(Good + L"<!-- <a> ")},
        {"attribute name over >", utf32(Good + L"<a b>\n")},
        {"open quote", utf32(Good + L"<a b=\"x")},
        {"open CDATA", utf32(Good + L"<![CDATA[ x")},
        {"NUL inside the text", utf32(Good + std::wstring(1, L'\0') + L"<message>\n<u8 value=\"2\" />\n</message>\n")},
        {"UTF-16, odd length", utf16(Good + L"<message>\n<u8 value=\"2\" />\n</message>\n")},
        {"8-bit, cut in a tag", bytes8(Good + L"<message>\n<u8")},
    };
    // A UTF-32 file cut inside its last character.
    for (size_t cut = 1; cut <= 3; ++cut)
    {
        std::vector<irr::u8> b = utf32(Good + L"</replay>\n");
        b.resize(b.size() - cut);
        cases.push_back({"UTF-32 cut inside a character", b});
    }
    cases[13].bytes.pop_back(); // odd length

    for (const Case& c : cases)
    {
        const std::vector<int> values = readAll(c.bytes);
        ASSERT_FALSE(values.empty()) << c.label;
        EXPECT_EQ(values[0], 1) << c.label;
        EXPECT_LE(values.size(), 2u) << c.label;
    }
}

TEST(SafeXmlReader, RefusesWhatItCannotRead)
{
    EXPECT_EQ(createSafeXMLReader(nullptr, nullptr), nullptr);
    EXPECT_EQ(createSafeXMLReader(xmltest::fileSystem(), nullptr), nullptr);

    std::vector<irr::u8> huge(static_cast<size_t>(SafeXMLReaderMaxSize) + 1, ' ');
    irr::io::IReadFile* file =
        xmltest::fileSystem()->createMemoryReadFile(huge.data(), static_cast<irr::s32>(huge.size()), "big.xml", false);
    EXPECT_EQ(createSafeXMLReader(xmltest::fileSystem(), file), nullptr);
    file->drop();

    EXPECT_TRUE(readAll({}).empty()); // an empty file has no records
}

namespace
{
    // Reads the file through the safe reader: the strings and wide strings of its records.
    std::vector<std::wstring> readTexts(std::vector<irr::u8> bytes, bool* damaged = nullptr)
    {
        std::vector<std::wstring> texts;
        irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<irr::s32>(bytes.size()), "replay.xml", false);
        irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file, damaged);
        file->drop();
        if (!reader)
            return texts;
        {
            CDeSerializerXML d(reader);
            for (int i = 0; i < 100 && d.hasMoreData(); ++i)
            {
                for (;;)
                {
                    if (d.nextIs(EVT_STRING))
                        texts.push_back(vostrel::toWideString(d.readString()));
                    else if (d.nextIs(EVT_WSTRING))
                        texts.push_back(d.readWString());
                    else
                        break;
                }
                d.reset();
            }
        }
        reader->drop();
        return texts;
    }
}

// The engine reader drops the last character of a value when exactly one character follows
// its last character reference; every string reads back as it was written.
TEST(SafeXmlReader, StringsReadBackAsWritten)
{
    const std::vector<std::wstring> names = {
        L"R&D",
        L"a<b",
        L"x>y",
        L"q\"r",
        L"it's",
        L"&",
        L"<>",
        L"&a",
        L"a&",
        L"&&&",
        L"a&b&c",
        L"A & B",
        L"&amp;",
        L"&lt;x",
        L"R&D ",
        L"J\u00FCrgen & Gr\u00F6\u00DFe",
        L"\"x\"y",
        L"",
        L"plain",
        L"no&",
        std::wstring(L"end") + wchar_t(0xFDD0),
        std::wstring(L"R&D") + wchar_t(0xFDD0),
        std::wstring(1, wchar_t(0xFDD0)),
    };
    const std::vector<irr::u8> file = xmltest::writeXml([&](irr::io::IXMLWriter* w) {
        w->writeElement(L"replay", false);
        for (const std::wstring& name : names)
        {
            CSerializerXML s(w);
            s.writeWString(name);
            s.writeString(vostrel::toNarrowString(name));
        }
        w->writeClosingTag(L"replay");
    });
    bool damaged = true;
    const std::vector<std::wstring> texts = readTexts(file, &damaged);
    EXPECT_FALSE(damaged);
    ASSERT_EQ(texts.size(), 2 * names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(texts[2 * i], names[i]) << "wide string " << i;
        EXPECT_EQ(vostrel::toNarrowString(texts[2 * i + 1]), vostrel::toNarrowString(names[i])) << "string " << i;
    }
}

// Text between tags and the memory-file form for the engine's own loaders (GUI, scene).
TEST(SafeXmlReader, TextNodesAndTheFileForm)
{
    const std::wstring text = L"\xFEFF<a v=\"R&amp;D\">\n  \n<b>x&lt;y</b><c>plain</c></a>\n";
    std::vector<irr::u8> bytes = utf32(text);
    irr::io::IReadFile* file =
        xmltest::fileSystem()->createMemoryReadFile(bytes.data(), static_cast<irr::s32>(bytes.size()), "t.xml", false);
    irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file);
    ASSERT_NE(reader, nullptr);
    std::vector<std::wstring> seen;
    while (reader->read())
    {
        if (reader->getNodeType() == irr::io::EXN_TEXT)
            seen.push_back(std::wstring(L"text:") + reader->getNodeData());
        else if (reader->getNodeType() == irr::io::EXN_ELEMENT)
            seen.push_back(std::wstring(reader->getNodeName()) + L":" + reader->getAttributeValueSafe(L"v"));
    }
    reader->drop();
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"a:R&D", L"b:", L"text:x<y", L"c:", L"text:plain"}));

    // The file form is the same text without end marks, cut before damage.
    bool damaged = false;
    irr::io::IReadFile* safe = createSafeXMLFile(xmltest::fileSystem(), file, &damaged);
    ASSERT_NE(safe, nullptr);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(safe->getFileName(), file->getFileName());
    std::vector<irr::u8> copy(static_cast<size_t>(safe->getSize()));
    safe->read(copy.data(), static_cast<irr::u32>(copy.size()));
    safe->drop();
    EXPECT_EQ(xmltest::wideText(copy), text);
    file->drop();

    std::vector<irr::u8> cut = utf32(text + L"<d v=\"1");
    file = xmltest::fileSystem()->createMemoryReadFile(cut.data(), static_cast<irr::s32>(cut.size()), "t.xml", false);
    safe = createSafeXMLFile(xmltest::fileSystem(), file, &damaged);
    ASSERT_NE(safe, nullptr);
    file->drop();
    safe->drop();
    EXPECT_FALSE(damaged) << "the engine stops at an open quote by itself";
    cut = utf32(text + L"<!x>");
    file = xmltest::fileSystem()->createMemoryReadFile(cut.data(), static_cast<irr::s32>(cut.size()), "t.xml", false);
    safe = createSafeXMLFile(xmltest::fileSystem(), file, &damaged);
    ASSERT_NE(safe, nullptr);
    file->drop();
    safe->drop();
    EXPECT_TRUE(damaged);
}

// Whatever bytes a file holds, every character read is a Unicode code point: 8-bit text is UTF-8
// when it carries the UTF-8 mark or is UTF-8 (with at most a few stray bytes), otherwise it is read byte by byte as its
// Latin-1 characters (the engine widens a byte with its sign: 0xFC became 0xFFFFFFFC), a UTF-16
// surrogate pair is one character, and a unit that is no character (a lone surrogate, a UTF-32
// unit beyond U+10FFFF) reads as U+FFFD.
TEST(SafeXmlReader, EveryCharacterReadIsACodePoint)
{
    auto raw = [](const std::string& text) { return std::vector<irr::u8>(text.begin(), text.end()); };
    auto utf32Units = [](const std::vector<irr::u32>& value) {
        std::vector<irr::u8> b = {0xFF, 0xFE, 0, 0};
        std::vector<irr::u32> units;
        for (char c : std::string("<r v=\""))
            units.push_back(static_cast<irr::u8>(c));
        units.insert(units.end(), value.begin(), value.end());
        for (char c : std::string("\"/>"))
            units.push_back(static_cast<irr::u8>(c));
        for (irr::u32 u : units)
            for (int shift = 0; shift < 32; shift += 8)
                b.push_back(static_cast<irr::u8>(u >> shift));
        return b;
    };
    auto utf16Units = [](const std::vector<irr::u16>& value) {
        std::vector<irr::u8> b = {0xFF, 0xFE};
        std::vector<irr::u16> units;
        for (char c : std::string("<r v=\""))
            units.push_back(static_cast<irr::u8>(c));
        units.insert(units.end(), value.begin(), value.end());
        for (char c : std::string("\"/>"))
            units.push_back(static_cast<irr::u8>(c));
        for (irr::u16 u : units)
        {
            b.push_back(static_cast<irr::u8>(u));
            b.push_back(static_cast<irr::u8>(u >> 8));
        }
        return b;
    };
    const struct
    {
        const char* what;
        std::vector<irr::u8> bytes;
        std::wstring value;
    } rows[] = {
        {"Latin-1 bytes", raw("<r v=\"J\xFCrgen \xC4\xFF\"/>"), L"J\u00FCrgen \u00C4\u00FF"},
        // 8-bit text is UTF-8 when it says so by its mark, or when all of it is well-formed UTF-8.
        {"UTF-8 with its mark", raw("\xEF\xBB\xBF<r v=\"\xD7\xA9\xD7\xA8\xD7\x94\"/>"), L"\u05E9\u05E8\u05D4"},
        {"UTF-8 without a mark",
         raw("<r v=\"J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
             "e \xF0\x9F\x98\x80\"/>"),
         L"J\u00FCrgen Gr\u00F6\u00DFe \U0001F600"},
        {"UTF-8 mark, a stray byte", raw("\xEF\xBB\xBF<r v=\"\xE9\xC3\xA9\"/>"), L"\uFFFD\u00E9"},
        // Without the mark, UTF-8 with a few stray bytes (no more than its characters of two
        // to four bytes) is UTF-8, each stray byte U+FFFD; more stray bytes make it Latin-1.
        {"UTF-8, a stray byte", raw("<r v=\"\xC3\xA9\xE9\"/>"), L"\u00E9\uFFFD"},
        {"more stray bytes than UTF-8 characters", raw("<r v=\"\xC3\xA9\xE9\xE9\"/>"), L"\u00C3\u00A9\u00E9\u00E9"},
        {"an overlong form is no UTF-8", raw("<r v=\"\xC0\xAF\"/>"), L"\u00C0\u00AF"},
        {"an encoded surrogate is no UTF-8", raw("<r v=\"\xED\xA0\x80\"/>"), L"\u00ED\u00A0\u0080"},
        {"beyond U+10FFFF is no UTF-8", raw("<r v=\"\xF4\x90\x80\x80\"/>"), L"\u00F4\u0090\u0080\u0080"},
        {"UTF-16 pair", utf16Units({0xD83D, 0xDE00, 'x'}), L"\U0001F600x"},
        {"UTF-16 lone high surrogate", utf16Units({'a', 0xD800, 'b'}), L"a\uFFFDb"},
        {"UTF-16 lone low surrogate", utf16Units({0xDC00}), L"\uFFFD"},
        {"UTF-32 beyond U+10FFFF", utf32Units({0x110000, 0xFFFFFFFCu, 'z'}), L"\uFFFD\uFFFDz"},
        {"UTF-32 surrogate", utf32Units({0xDFFF}), L"\uFFFD"},
        {"UTF-32 highest", utf32Units({0x10FFFF}), L"\U0010FFFF"},
    };
    for (const auto& row : rows)
    {
        std::vector<irr::u8> bytes = row.bytes;
        irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<irr::s32>(bytes.size()), "units.xml", false);
        irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file);
        file->drop();
        ASSERT_NE(reader, nullptr) << row.what;
        bool found = false;
        while (reader->read())
            if (reader->getNodeType() == irr::io::EXN_ELEMENT && std::wstring(reader->getNodeName()) == L"r")
            {
                found = true;
                EXPECT_EQ(std::wstring(reader->getAttributeValueSafe(L"v")), row.value) << row.what;
            }
        EXPECT_TRUE(found) << row.what;
        reader->drop();
    }
}

// A UTF-8 file cut within a character: the text up to the cut is UTF-8, the partial character is
// dropped and the file is called damaged (a settings file is then not used); the same text cut
// after a whole character is not.
TEST(SafeXmlReader, AUtf8FileCutWithinACharacterIsDamaged)
{
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")})
        for (const bool withinACharacter : {true, false})
        {
            SCOPED_TRACE(mark.empty() ? "without a mark" : "with the mark");
            SCOPED_TRACE(withinACharacter ? "cut within a character" : "cut after a character");
            const std::string text = mark + "<r v=\"\xC3\xBC\"/>\n<s>\xD7\xA9" + (withinACharacter ? "\xD7" : "");
            std::vector<irr::u8> bytes(text.begin(), text.end());
            irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(
                bytes.data(), static_cast<irr::s32>(bytes.size()), "cut.xml", false);
            bool damaged = false;
            irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file, &damaged);
            file->drop();
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(damaged, withinACharacter);
            std::wstring value;
            while (reader->read())
                if (reader->getNodeType() == irr::io::EXN_ELEMENT && std::wstring(reader->getNodeName()) == L"r")
                    value = reader->getAttributeValueSafe(L"v");
            reader->drop();
            EXPECT_EQ(value, L"\u00FC");
        }
}

// A replay written in UTF-8 by another tool, with or without its mark: the names of its records
// read back as the characters written (as UTF-8 text, the program's 8-bit form).
TEST(SafeXmlReader, AUtf8ReplayReadsItsNames)
{
    const std::string body =
        "<?xml version=\"1.0\"?>\n<Drozzle>\n<message>\n<u16 value=\"7\"/>\n"
        "<string value=\"\xD7\xA9\xD7\xA8\xD7\x94\"/>\n<string value=\"J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
        "e\"/>\n</message>\n</Drozzle>\n";
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")})
    {
        SCOPED_TRACE(mark.empty() ? "without a mark" : "with the mark");
        std::vector<irr::u8> bytes;
        for (char c : mark + body)
            bytes.push_back(static_cast<irr::u8>(c));
        irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<irr::s32>(bytes.size()), "replay.xml", false);
        irr::io::IXMLReader* reader = createSafeXMLReader(xmltest::fileSystem(), file);
        file->drop();
        ASSERT_NE(reader, nullptr);
        {
            CDeSerializerXML d(reader);
            ASSERT_TRUE(d.hasMoreData());
            EXPECT_EQ(d.readU16(), 7);
            EXPECT_EQ(d.readString(), "\xD7\xA9\xD7\xA8\xD7\x94");
            EXPECT_EQ(d.readString(), "J\xC3\xBCrgen Gr\xC3\xB6\xC3\x9F"
                                      "e");
        }
        reader->drop();
    }
}
