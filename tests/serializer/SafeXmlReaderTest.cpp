// Damaged replay files: the engine reader is only ever given text it can read to its end.
#include <memory>
#include <gtest/gtest.h>
#include "XmlTestSupport.h"
#include "serializer/CDeSerializerXML.h"
#include "serializer/createSafeXMLReader.h"
#include "serializer/CSerializerXML.h"

using namespace vostrel::serializer;

namespace
{
    const std::wstring good = L"\xFEFF<?xml version=\"1.0\"?>\n<replay>\n<message>\n<u8 value=\"1\" />\n</message>\n";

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
        irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(copy.get(), static_cast<irr::s32>(bytes.size()), "replay.xml", false);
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
    EXPECT_EQ(readAll(utf16(good + L"</replay>\n")), (std::vector<int>{1}));
    EXPECT_EQ(readAll(bytes8(good + L"</replay>\n")), (std::vector<int>{1}));
}

// Each file holds one sound record, then damage that would make the engine reader run past
// its buffer. The sound record still reads.
TEST(SafeXmlReader, DamagedEndsAreCutOff)
{
    struct Case { const char* label; std::vector<irr::u8> bytes; };
    std::vector<Case> cases = {
        {"cut inside a value element", utf32(good + L"<message>\n<u8 val")},
        {"cut inside an element name", utf32(good + L"<mess")},
        {"cut after an attribute", utf32(good + L"<message>\n<u8 value=\"2\"")},
        {"cut after a slash", utf32(good + L"<message>\n<u8 value=\"2\" /")},
        {"cut inside a closing tag", utf32(good + L"</repl")},
        {"cut right after <", utf32(good + L"<")},
        {"open definition", utf32(good + L"<?xml ")},
        {"short comment", utf32(good + L"<!x>\n</replay>\n")},
        {"open comment", utf32(good + L"<!-- <a> ")},
        {"attribute name over >", utf32(good + L"<a b>\n")},
        {"open quote", utf32(good + L"<a b=\"x")},
        {"open CDATA", utf32(good + L"<![CDATA[ x")},
        {"NUL inside the text", utf32(good + std::wstring(1, L'\0') + L"<message>\n<u8 value=\"2\" />\n</message>\n")},
        {"UTF-16, odd length", utf16(good + L"<message>\n<u8 value=\"2\" />\n</message>\n")},
        {"8-bit, cut in a tag", bytes8(good + L"<message>\n<u8")},
    };
    // A UTF-32 file cut inside its last character.
    for (size_t cut = 1; cut <= 3; ++cut)
    {
        std::vector<irr::u8> b = utf32(good + L"</replay>\n");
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
    irr::io::IReadFile* file = xmltest::fileSystem()->createMemoryReadFile(huge.data(), static_cast<irr::s32>(huge.size()), "big.xml", false);
    EXPECT_EQ(createSafeXMLReader(xmltest::fileSystem(), file), nullptr);
    file->drop();

    EXPECT_TRUE(readAll({}).empty()); // an empty file has no records
}
