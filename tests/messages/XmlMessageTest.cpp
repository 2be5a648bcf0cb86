// The fourteen messages in the XML form (replay records): golden records both ways, rejects.
#include <memory>
#include <gtest/gtest.h>
#include "MessageTestUtil.h"
#include "serializer/XmlTestSupport.h"
#include "game/messages/CMsgFactory.h"
#include "serializer/CSerializerXML.h"
#include "serializer/CDeSerializerXML.h"

using namespace vostrel;
using namespace vostrel::messages;

namespace
{
    // One record per message, written by hand from the format: the u16 id, then one empty
    // element per field named by its value type.
    struct XmlGolden
    {
        const char* label;
        std::shared_ptr<IMessage> message;
        // The value elements of one record, without the message wrapper. In the PlayerRegistered
        // case, the byte 0xE4 in the name is expected in the XML as the wide character 0xFFE4.
        const wchar_t* values;
    };

    std::vector<XmlGolden> xmlGoldenCases()
    {
        using irr::core::vector2di;
        return {
            {"RegisterPlayer", std::make_shared<CRegisterPlayer>("u", "Al"),
             L"<u16 value=\"0\" /><string value=\"u\" /><string value=\"Al\" />"},
            {"PlayerRegistered", std::make_shared<CPlayerRegistered>("3f2a-9c", "Zo\xE4", 2),
             L"<u16 value=\"1\" /><string value=\"3f2a-9c\" /><string value=\"Zo\xFFE4\" /><u8 value=\"2\" />"},
            {"PlayerReady", std::make_shared<CPlayerReady>(1), L"<u16 value=\"2\" /><u8 value=\"1\" />"},
            {"ActivePlayer", std::make_shared<CActivePlayer>(2), L"<u16 value=\"3\" /><s8 value=\"2\" />"},
            {"CoinDrop", std::make_shared<CCoinDrop>(1, 3), L"<u16 value=\"4\" /><u8 value=\"1\" /><s8 value=\"3\" />"},
            {"CoinDropNegative", std::make_shared<CCoinDrop>(1, -1),
             L"<u16 value=\"4\" /><u8 value=\"1\" /><s8 value=\"-1\" />"},
            {"CoinDropped", std::make_shared<CCoinDropped>(2, 6),
             L"<u16 value=\"5\" /><s8 value=\"2\" /><u8 value=\"6\" />"},
            {"GameFinished", std::make_shared<CGameFinished>(0), L"<u16 value=\"6\" /><s8 value=\"0\" />"},
            {"StartGame", std::make_shared<CStartGame>(), L"<u16 value=\"7\" />"},
            {"HoverColumn", std::make_shared<CHoverColumn>(1, 255),
             L"<u16 value=\"8\" /><u8 value=\"1\" /><u8 value=\"255\" />"},
            {"ColumnHovered", std::make_shared<CColumnHovered>(2, 4),
             L"<u16 value=\"9\" /><u8 value=\"2\" /><u8 value=\"4\" />"},
            {"ClickColumn", std::make_shared<CClickColumn>(1, 0),
             L"<u16 value=\"10\" /><u8 value=\"1\" /><u8 value=\"0\" />"},
            {"ColumnClicked", std::make_shared<CColumnClicked>(1, 6),
             L"<u16 value=\"11\" /><u8 value=\"1\" /><u8 value=\"6\" />"},
            {"WinStreak",
             std::make_shared<CWinStreak>(vector2di(3, 0), vector2di(2, 1), vector2di(1, 2), vector2di(0, 3)),
             L"<u16 value=\"12\" /><vector2di x=\"3\" y=\"0\" /><vector2di x=\"2\" y=\"1\" /><vector2di x=\"1\" y=\"2\" /><vector2di x=\"0\" y=\"3\" />"},
            {"Delay", std::make_shared<CDelay>(4294967295u), L"<u16 value=\"13\" /><u32 value=\"4294967295\" />"},
        };
    }

    // Wraps records in the XML declaration and a replay root element, the shape of a whole replay
    // file.
    std::wstring file(const std::wstring& records)
    {
        return L"<?xml version=\"1.0\"?>\n<replay>\n" + records + L"</replay>\n";
    }
    // One message element with the given value elements between line breaks.
    std::wstring record(const std::wstring& values) { return L"<message>\n" + values + L"\n</message>\n"; }

    // Parses the text with a test XML reader, then runs the XML deserializer and the factory over
    // it. An empty pointer means no message was built.
    std::unique_ptr<IMessage> decodeOne(const std::wstring& text)
    {
        xmltest::Reader reader(text);
        serializer::CDeSerializerXML d(reader.get());
        CMsgFactory factory;
        return std::unique_ptr<IMessage>(factory.createMessage(&d));
    }
}

TEST(XmlMessages, GoldenRecordsBothWays)
{
    for (const auto& c : xmlGoldenCases())
    {
        SCOPED_TRACE(c.label);
        const std::wstring golden = file(record(c.values));

        // Decoding the hand-written record must give a valid message with the expected fields.
        std::unique_ptr<IMessage> back = decodeOne(golden);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isValid());
        EXPECT_TRUE(msgtest::sameMessage(*c.message, *back));

        // The written side gets the same replay root as the golden file. The serializer sits in
        // its own block so it is destroyed before the closing replay tag is written.
        const std::vector<irr::u8> written = xmltest::writeXml([&](irr::io::IXMLWriter* w) {
            w->writeElement(L"replay", false);
            w->writeLineBreak();
            {
                serializer::CSerializerXML s(w);
                c.message->serialize(&s);
            }
            w->writeClosingTag(L"replay");
            w->writeLineBreak();
        });
        // Both sides go through xmltest::elements and are compared in that form, not as raw text.
        EXPECT_EQ(xmltest::elements(written), xmltest::elements(golden));
    }
}

// A whole replay-like file: records one after the other, each found by a reset.
TEST(XmlMessages, SequenceOfRecordsThroughResets)
{
    // All golden records are joined into one replay file, in table order.
    std::wstring records;
    for (const auto& c : xmlGoldenCases())
        records += record(c.values);
    xmltest::Reader reader(file(records));
    serializer::CDeSerializerXML d(reader.get());
    CMsgFactory factory;
    for (const auto& c : xmlGoldenCases())
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(d.hasMoreData());
        std::unique_ptr<IMessage> m(factory.createMessage(&d));
        ASSERT_TRUE(m);
        EXPECT_TRUE(msgtest::sameMessage(*c.message, *m));
        // reset moves on to the next message record. After the last record, hasMoreData turns
        // false and the factory returns nothing.
        d.reset();
    }
    EXPECT_FALSE(d.hasMoreData());
    EXPECT_FALSE(factory.createMessage(&d));
}

TEST(XmlMessages, FactoryRejectsBadRecords)
{
    struct Case
    {
        const char* label;
        const wchar_t* values;
    };
    // Each record breaks one rule: a missing or wrongly typed id, an id outside 0 to 13, a field
    // of the wrong type, too few fields, or a wstring where a string is read. "-1" in a u16
    // attribute wraps to 65535 and is then rejected as an unknown id.
    const Case cases[] = {
        {"no id, two strings", L"<string value=\"u\" /><string value=\"Al\" />"},
        {"no id, nothing", L""},
        {"id as u8", L"<u8 value=\"7\" />"},
        {"id 14", L"<u16 value=\"14\" />"},
        {"id 65535", L"<u16 value=\"65535\" />"},
        {"id -1 wraps to 65535", L"<u16 value=\"-1\" />"},
        {"CoinDrop column as u8", L"<u16 value=\"4\" /><u8 value=\"1\" /><u8 value=\"3\" />"},
        {"CoinDropped player as u8", L"<u16 value=\"5\" /><u8 value=\"2\" /><u8 value=\"6\" />"},
        {"CoinDrop last field missing", L"<u16 value=\"4\" /><u8 value=\"1\" />"},
        {"Delay missing", L"<u16 value=\"13\" />"},
        {"WinStreak three coins",
         L"<u16 value=\"12\" /><vector2di x=\"3\" y=\"0\" /><vector2di x=\"2\" y=\"1\" /><vector2di x=\"1\" y=\"2\" />"},
        {"RegisterPlayer name as wstring", L"<u16 value=\"0\" /><string value=\"u\" /><wstring value=\"Al\" />"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeOne(file(record(c.values)))) << c.label;
    // A replay with no message element yields no message.
    EXPECT_FALSE(decodeOne(L"<replay><other/></replay>")) << "no record";
}

// Missing attributes keep their defaults; unknown children are skipped: still a message.
TEST(XmlMessages, LenientWhereTheFormatIs)
{
    // The u16 id 4 selects CoinDrop. The unknown comment element is skipped, the u8 with no value
    // attribute leaves player id 0, and " -2junk" gives column -2 from its leading space and
    // digits, with the trailing text ignored.
    std::unique_ptr<IMessage> m =
        decodeOne(file(record(L"<u16 value=\"4\" /><comment text=\"x\" /><u8 /><s8 value=\" -2junk\" />")));
    ASSERT_TRUE(m);
    const CCoinDrop& drop = msgtest::as<CCoinDrop>(*m);
    EXPECT_EQ(drop.getPlayerId(), 0);
    EXPECT_EQ(drop.getColumn(), -2);
}
