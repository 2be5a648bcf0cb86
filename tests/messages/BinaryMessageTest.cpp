// The fourteen messages in the binary form: golden bytes both ways, rejects, the factory.
#include <memory>
#include <gtest/gtest.h>
#include "MessageTestUtil.h"
#include "game/messages/CMsgFactory.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CDeSerializerBin.h"

using namespace vostrel;
using namespace vostrel::messages;
using msgtest::hex;
using msgtest::toHex;

namespace
{
    // Four bytes that start every binary record. The serializer writes them before each body, and
    // decode expects them. The prefix and reject tests count them as part of the record.
    const std::string Header = "6D 73 67 00 ";

    // Runs bytes through a fresh binary reader and factory, both living only for this call. The
    // returned pointer owns the message, and an empty pointer means the factory built nothing from
    // the bytes.
    std::unique_ptr<IMessage> decode(const std::vector<irr::u8>& bytes)
    {
        serializer::CDeSerializerBin reader(bytes.data(), bytes.size());
        CMsgFactory factory;
        return std::unique_ptr<IMessage>(factory.createMessage(&reader));
    }
}

TEST(BinaryMessages, GoldenRecordsBothWays)
{
    // Each case is checked both ways. The message's own serialization must equal Header plus body,
    // compared as hex text so a failure shows the bytes. Decoding those same bytes must give a
    // valid message whose fields match.
    for (const auto& c : msgtest::goldenCases())
    {
        SCOPED_TRACE(c.label);
        const std::vector<irr::u8> golden = hex(Header + c.bodyHex);

        serializer::CSerializerBin writer;
        c.message->serialize(&writer);
        EXPECT_EQ(toHex(writer.getBuffer(), writer.getBufferSize()), toHex(golden));

        std::unique_ptr<IMessage> back = decode(golden);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isValid());
        EXPECT_TRUE(msgtest::sameMessage(*c.message, *back));
    }
}

TEST(BinaryMessages, CloneGivesEqualValidCopyEvenOfInvalidMessage)
{
    for (const auto& c : msgtest::goldenCases())
    {
        SCOPED_TRACE(c.label);
        // The original is marked invalid first, so the test shows the flag is not carried over:
        // the copy must be valid while its fields still match.
        c.message->setInvalid();
        std::unique_ptr<IMessage> copy(c.message->clone());
        ASSERT_TRUE(copy);
        // clone must return a new object, not the original pointer.
        EXPECT_NE(copy.get(), c.message.get());
        EXPECT_TRUE(copy->isValid());
        EXPECT_TRUE(msgtest::sameMessage(*c.message, *copy));
    }
}

// Every record cut short anywhere after the header carries no message: the last field too
// (a payload cut short would otherwise give a valid message with a made-up 0).
TEST(BinaryMessages, EveryProperPrefixOfAGoldenRecordIsRejected)
{
    for (const auto& c : msgtest::goldenCases())
    {
        SCOPED_TRACE(c.label);
        const std::vector<irr::u8> golden = hex(Header + c.bodyHex);
        // n runs from 0 to size minus 1, so every proper prefix is tried, including the empty one
        // and the header alone. For example, StartGame's 7-byte record gives prefixes of 0 to 6
        // bytes, and each must decode to nothing.
        for (size_t n = 0; n < golden.size(); ++n)
        {
            std::vector<irr::u8> cut(golden.begin(), golden.begin() + n);
            EXPECT_FALSE(decode(cut)) << "prefix of " << n << " bytes";
        }
    }
}

TEST(BinaryMessages, FactoryRejectsBadRecords)
{
    struct Case
    {
        const char* label;
        const char* bytes;
    };
    // Each record breaks one rule: a missing or altered header, an id outside 0 to 13, a value
    // tagged with the wrong type byte, or a payload or string length running past the end. The
    // labels name what each byte means; for example "04 00 0E" is the u16 type byte followed by id
    // 14.
    const Case cases[] = {
        {"no header", "04 00 07"},
        {"bad header", "6D 73 67 01 04 00 07"},
        {"id 14", "6D 73 67 00 04 00 0E"},
        {"id 65535", "6D 73 67 00 04 FF FF"},
        {"id as u8", "6D 73 67 00 03 07"},
        {"id as s16", "6D 73 67 00 08 00 07"},
        {"id type byte with top bit", "6D 73 67 00 84 00 07"},
        {"empty record", "6D 73 67 00"},
        {"CoinDrop column as u8", "6D 73 67 00 04 00 04 03 01 03 03"},
        {"CoinDrop player as s8", "6D 73 67 00 04 00 04 07 01 07 03"},
        {"CoinDropped player as u8", "6D 73 67 00 04 00 05 03 02 03 06"},
        {"CoinDrop column type byte 0x87", "6D 73 67 00 04 00 04 03 01 87 03"},
        {"ActivePlayer as u8", "6D 73 67 00 04 00 03 03 02"},
        {"GameFinished as u8", "6D 73 67 00 04 00 06 03 01"},
        {"Delay as s32", "6D 73 67 00 04 00 0D 09 00 00 03 E8"},
        {"Delay tag only", "6D 73 67 00 04 00 0D 05"},
        {"Delay payload cut", "6D 73 67 00 04 00 0D 05 00 00 03"},
        {"RegisterPlayer name as u8", "6D 73 67 00 04 00 00 01 00 00 00 01 75 03 41"},
        {"RegisterPlayer name length beyond record", "6D 73 67 00 04 00 00 01 00 00 00 01 75 01 00 00 00 03 41 6C"},
        {"RegisterPlayer huge length", "6D 73 67 00 04 00 00 01 FF FF FF FF 75"},
        {"RegisterPlayer name as wstring", "6D 73 67 00 04 00 00 01 00 00 00 01 75 02 00 00 00 02 41 6C"},
        {"WinStreak coin as vector2df",
         "6D 73 67 00 04 00 0C 10 00000003 00000000 10 00000002 00000001 10 00000001 00000002 0F 00000000 00000003"},
        {"WinStreak last coin cut",
         "6D 73 67 00 04 00 0C 10 00000003 00000000 10 00000002 00000001 10 00000001 00000002 10 00000000 000000"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(hex(c.bytes))) << c.label;
}

// Fields beyond the message's own are not read and do no harm: a later record format may add
// values, and the id decides how many are read.
TEST(BinaryMessages, TrailingValuesAreIgnored)
{
    // StartGame, id 7, has no fields, so the trailing u8 value is never read and the message is
    // still returned.
    std::unique_ptr<IMessage> m = decode(hex("6D 73 67 00 04 00 07 03 01"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getMessageId(), StartGame);
}

TEST(BinaryMessages, FactoryNullAndInvalidReader)
{
    CMsgFactory factory;
    EXPECT_EQ(factory.createMessage(nullptr), nullptr);

    const std::vector<irr::u8> bytes = hex("6D 73 67 00 04 00 07");
    serializer::CDeSerializerBin reader(bytes.data(), bytes.size());
    reader.readU8(); // wrong type: clears the flag
    ASSERT_FALSE(reader.isValid());
    // While the reader's flag is cleared, the factory must refuse to build a message even though
    // the bytes themselves are a good record.
    EXPECT_EQ(factory.createMessage(&reader), nullptr);
    // After reset the same bytes decode to StartGame, so reset restores both the flag and a
    // position from which the record can be read.
    reader.reset();
    std::unique_ptr<IMessage> m(factory.createMessage(&reader));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getMessageId(), StartGame);
}

// The deserialising constructor stops at the first field of the wrong type; the fields read
// before it keep their values.
TEST(BinaryMessages, DirectConstructorKeepsFieldsReadBeforeAMismatch)
{
    // The record holds the header and the fields but no u16 id. The name is tagged with type byte
    // 03, as in the "name as u8" reject, so reading stops after the uuid "u".
    const std::vector<irr::u8> bytes = hex("6D 73 67 00 01 00 00 00 01 75 03 41");
    serializer::CDeSerializerBin reader(bytes.data(), bytes.size());
    CRegisterPlayer m(&reader);
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(m.getUuid(), "u");
    EXPECT_EQ(m.getName(), "");

    // A null reader leaves both fields at 0 and the message invalid.
    CCoinDrop fromNull(nullptr);
    EXPECT_FALSE(fromNull.isValid());
    EXPECT_EQ(fromNull.getPlayerId(), 0);
    EXPECT_EQ(fromNull.getColumn(), 0);
}

TEST(BinaryMessages, FactoryNames)
{
    CMsgFactory factory;
    // Names are indexed by message id, in the same order as the ids in the golden records. Index
    // 14 and the largest u32 both fall past the end and give an empty name.
    EXPECT_EQ(factory.getMessageCount(), 14u);
    const char* names[] = {"RegisterPlayer", "PlayerRegistered", "PlayerReady", "ActivePlayer", "CoinDrop",
                           "CoinDropped",    "GameFinished",     "StartGame",   "HoverColumn",  "ColumnHovered",
                           "ClickColumn",    "ColumnClicked",    "WinStreak",   "Delay"};
    for (irr::u32 i = 0; i < 14; ++i)
        EXPECT_EQ(factory.getMessageName(i), names[i]) << i;
    EXPECT_EQ(factory.getMessageName(14), "");
    EXPECT_EQ(factory.getMessageName(0xFFFFFFFFu), "");
}

// Names travel as raw bytes: NUL and bytes above 0x7F survive the wire unchanged.
TEST(BinaryMessages, StringFieldsCarryArbitraryBytes)
{
    // The uuid holds an embedded NUL, so it is built with an explicit length of 3. The 9-byte name
    // mixes high bytes with XML-special characters, and player id 255 is the largest u8.
    const std::string uuid("a\0b", 3);
    const std::string name("\xE4\xFF\x80 \"<&>'", 9);
    CPlayerRegistered original(uuid, name, 255);
    serializer::CSerializerBin writer;
    original.serialize(&writer);
    std::vector<irr::u8> bytes(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
    std::unique_ptr<IMessage> back = decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(msgtest::sameMessage(original, *back));
}
