// Player names in every script on their whole way through the program: the settings file, the
// registration, both message forms, the replay file and its reading, the log list and the
// console. Each must arrive as it was typed.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <gtest/gtest.h>
#include "PlayFixture.h"
#include "data/CDataHub.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandReplay.h"
#include "game/limitPlayerName.h"
#include "helpers/Log.h"
#include "helpers/SettingsHelpers.h"
#include "helpers/StringHelpers.h"
#include "main/AppStrings.h"
#include "main/CMainClass.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/EMessageId.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/CDeSerializerXML.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerXML.h"
#include "support/CaptureLogger.h"
#include "support/TempFolder.h"

using namespace playtest;
namespace msg = vostrel::messages;

namespace
{
    // As typed: wide text, one character per code point.
    const std::vector<std::wstring>& typedNames()
    {
        static const std::vector<std::wstring> names = {
            L"J\u00FCrgen Gr\u00F6\u00DFe",    L"\u0414\u043C\u0438\u0442\u0440\u0438\u0439", L"\u674E\u96F7",
            L"\u03A9\u03BC\u03AD\u03B3\u03B1",
            L"Rene\u0301 \U0001F600", // e with a combining acute accent, and a character beyond 16 bits
        };
        return names;
    }

    std::unique_ptr<msg::IMessage> throughBinary(const msg::IMessage& message)
    {
        vostrel::serializer::CSerializerBin writer;
        message.serialize(&writer);
        vostrel::serializer::CDeSerializerBin reader(writer.getBuffer(), writer.getBufferSize());
        msg::CMsgFactory factory;
        return std::unique_ptr<msg::IMessage>(factory.createMessage(&reader));
    }

    std::string readWhole(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The values of every "string" element of an XML file, as the engine's reader gives them.
    std::vector<std::wstring> stringValues(irr::io::IFileSystem* fs, const std::string& path)
    {
        std::vector<std::wstring> values;
        irr::io::IXMLReader* reader = fs->createXMLReader(path.c_str());
        if (reader == nullptr)
            return values;
        while (reader->read())
            if (reader->getNodeType() == irr::io::EXN_ELEMENT && std::wstring(reader->getNodeName()) == L"string")
                values.push_back(reader->getAttributeValueSafe(L"value"));
        reader->drop();
        return values;
    }

    class NamesInEveryScript : public ::testing::Test
    {
    protected:
        NamesInEveryScript()
        {
            device = irr::createDevice(irr::video::EDT_NULL);
            fs = device->getFileSystem();
        }
        ~NamesInEveryScript() override { device->drop(); }

        irr::IrrlichtDevice* device;
        irr::io::IFileSystem* fs;
        testsupport::TempFolder folder{"drozzle-names"};
    };
}

TEST_F(NamesInEveryScript, SettingsKeepEveryNameAsTyped)
{
    testsupport::UserDataFolder home("drozzle-names-home");
    const std::string oldName = vostrel::getAppName();
    vostrel::setAppName("Drozzle_Names");
    const std::vector<std::wstring>& names = typedNames();
    {
        vostrel::data::CDataHub* hub = new vostrel::data::CDataHub(nullptr, irr::video::EDT_NULL);
        ASSERT_TRUE(hub->createDevice());
        for (std::size_t i = 0; i < names.size(); ++i)
            hub->getSettings()->setAttribute(("Name" + std::to_string(i)).c_str(), names[i].c_str());
        hub->drop(); // writes "setup.xml"
    }
    vostrel::data::CDataHub* second = new vostrel::data::CDataHub(nullptr, irr::video::EDT_NULL);
    ASSERT_NE(second->getDevice(), nullptr); // reads "setup.xml"
    ASSERT_NE(second->getSettings(), nullptr);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(vostrel::readTextSetting(second->getSettings(), ("Name" + std::to_string(i)).c_str(), L""), names[i])
            << i;
    second->drop();
    vostrel::setAppName(oldName);
}

TEST_F(NamesInEveryScript, RegistrationMessagesReplayAndLogCarryTheText)
{
    testsupport::CaptureLogger logger;
    const std::string replayPath = folder.path() + "/replay.xml";
    for (const std::wstring& typed : typedNames())
    {
        const std::string utf8 = vostrel::command::playerNameToUtf8(typed);
        SCOPED_TRACE(utf8);
        ASSERT_EQ(vostrel::toWideString(utf8), typed);

        // Registration: the referee answers with the name and logs it as text.
        auto* referee = new vostrel::command::CCommandGameLogic();
        RecordingCommand above;
        referee->setUpperCommand(&above);
        above.setLowerCommand(referee);
        above.sendDown(new msg::CRegisterPlayer("uuid-1", utf8));
        ASSERT_EQ(above.seen.size(), 1u);
        const auto* registered = dynamic_cast<msg::CPlayerRegistered*>(above.seen[0]);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->getName(), utf8);
        EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Register player \"" + typed + L"\" with UUID \"uuid-1\".",
                                   irr::ELL_INFORMATION));
        referee->drop();

        // The binary form.
        std::unique_ptr<msg::IMessage> binary = throughBinary(*registered);
        ASSERT_TRUE(binary);
        EXPECT_EQ(static_cast<msg::CPlayerRegistered*>(binary.get())->getName(), utf8);

        // The replay file holds the name as text, and reading it gives the name back.
        FakeTimer timer{1000};
        {
            auto* recorder = new vostrel::command::CCommandRecorder(fs, &timer, replayPath);
            RecordingCommand below;
            below.setUpperCommand(recorder);
            recorder->setLowerCommand(&below);
            below.sendUp(registered->clone());
            // The game begins: only then is the file written.
            below.sendUp(new msg::CActivePlayer(1));
            recorder->drop();
        }
        EXPECT_EQ(stringValues(fs, replayPath), (std::vector<std::wstring>{L"uuid-1", typed}));
        auto* replay = new vostrel::command::CCommandReplay(fs, &timer, replayPath);
        RecordingCommand player;
        replay->setUpperCommand(&player);
        player.setLowerCommand(replay);
        for (int frame = 0; frame < 10 && player.seen.empty(); ++frame, timer.now += 100)
            replay->step();
        replay->drop();
        ASSERT_GE(player.seen.size(), 1u);
        ASSERT_EQ(player.seen[0]->getMessageId(), msg::PlayerRegistered);
        EXPECT_EQ(static_cast<msg::CPlayerRegistered*>(player.seen[0])->getName(), utf8);
    }
}

// A name of 2,000,000 characters, whichever way it comes in, is held to the 32 characters of
// every name: from a replay file (2 MB of UTF-8, under the read limit), from the network (both
// name messages in their binary form), and made here. A letter keeps its accents at the cut.
TEST_F(NamesInEveryScript, LongNamesAreHeldWhereverTheyComeFrom)
{
    const std::string huge(2000000, 'x');
    const std::string held(vostrel::command::MaxPlayerNameLength, 'x');

    const std::string path = folder.path() + "/long.xml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Drozzle>\n<message>\n<u16 value=\"13\"/>\n<u32 value=\"0\"/>\n"
               "</message>\n<message>\n<u16 value=\"1\"/>\n<string value=\"u\"/>\n<string value=\""
            << huge << "\"/>\n<u8 value=\"1\"/>\n</message>\n</Drozzle>\n";
    }
    FakeTimer timer{1000};
    auto* replay = new vostrel::command::CCommandReplay(fs, &timer, path);
    RecordingCommand player;
    replay->setUpperCommand(&player);
    player.setLowerCommand(replay);
    for (int frame = 0; frame < 10 && player.seen.empty(); ++frame, timer.now += 100)
        replay->step();
    replay->drop();
    ASSERT_EQ(player.seen.size(), 1u);
    EXPECT_EQ(static_cast<msg::CPlayerRegistered*>(player.seen[0])->getName(), held) << "from a replay";

    for (const irr::u16 id : {irr::u16(msg::PlayerRegistered), irr::u16(msg::RegisterPlayer)})
    {
        vostrel::serializer::CSerializerBin writer;
        writer.writeU16(id);
        writer.writeString("u");
        writer.writeString(huge);
        writer.writeU8(2);
        vostrel::serializer::CDeSerializerBin reader(writer.getBuffer(), writer.getBufferSize());
        msg::CMsgFactory factory;
        std::unique_ptr<msg::IMessage> read(factory.createMessage(&reader));
        ASSERT_TRUE(read) << id;
        EXPECT_TRUE(read->isValid()) << id;
        const std::string& name = id == msg::PlayerRegistered
                                      ? static_cast<msg::CPlayerRegistered*>(read.get())->getName()
                                      : static_cast<msg::CRegisterPlayer*>(read.get())->getName();
        EXPECT_EQ(name, held) << "from the network, message " << id;
    }

    EXPECT_EQ(msg::CRegisterPlayer("u", huge).getName(), held);
    EXPECT_EQ(msg::CPlayerRegistered("u", huge, 1).getName(), held);
    // 31 letters, then an e with two accents: the e goes with its accents.
    const std::string accented = std::string(31, 'a') + "e\xCC\x81\xCC\x82" + huge;
    EXPECT_EQ(msg::CPlayerRegistered("u", accented, 1).getName(), std::string(31, 'a'));
    EXPECT_EQ(msg::CPlayerRegistered("u", std::string(30, 'a') + "e\xCC\x81" + huge, 1).getName(),
              std::string(30, 'a') + "e\xCC\x81");
}

// Replay files written before strings were stored as text hold each byte as a character of its
// own (U+FF80 to U+FFFF for the bytes 0x80 to 0xFF). Their names are read back as written; a
// genuine text in that range, whose bytes are no UTF-8, stays text.
TEST_F(NamesInEveryScript, OldByteWiseReplayNamesAreReadBack)
{
    struct Case
    {
        std::wstring stored;
        std::string read;
    };
    const std::vector<Case> cases = {
        {L"J\xFFC3\xFFBCrgen", "J\xC3\xBCrgen"},
        {L"\xFFE6\xFF9D\xFF8E\xFFE9\xFF9B\xFFB7", "\xE6\x9D\x8E\xE9\x9B\xB7"},
        {L"Ann", "Ann"},
        {L"\xFF8E\xFF9D", "\xEF\xBE\x8E\xEF\xBE\x9D"}, // halfwidth katakana as text
        {L"J\u00FCrgen \xFFC3\xFFBC", "J\xC3\xBCrgen \xEF\xBF\x83\xEF\xBE\xBC"}, // mixed: text
    };
    for (const Case& c : cases)
    {
        const std::wstring file = L"<?xml version=\"1.0\"?>\n<Drozzle>\n<message>\n<u16 value=\"1\"/>\n"
                                  L"<string value=\"u\"/>\n<string value=\"" +
                                  c.stored + L"\"/>\n<u8 value=\"1\"/>\n</message>\n</Drozzle>\n";
        const std::string path = folder.path() + "/old.xml";
        {
            // UTF-32LE with its mark, as the engine's wide writer makes it here.
            std::ofstream out(path, std::ios::binary);
            const std::wstring marked = L"\xFEFF" + file;
            out.write(reinterpret_cast<const char*>(marked.data()),
                      static_cast<std::streamsize>(marked.size() * sizeof(wchar_t)));
        }
        const std::string before = readWhole(path);
        FakeTimer timer{1000};
        auto* replay = new vostrel::command::CCommandReplay(fs, &timer, path);
        RecordingCommand player;
        replay->setUpperCommand(&player);
        player.setLowerCommand(replay);
        for (int frame = 0; frame < 10 && player.seen.empty(); ++frame, timer.now += 100)
            replay->step();
        replay->drop();
        ASSERT_EQ(player.seen.size(), 1u) << c.read;
        EXPECT_EQ(static_cast<msg::CPlayerRegistered*>(player.seen[0])->getName(), c.read);
        EXPECT_EQ(readWhole(path), before) << "reading never rewrites the file";
    }
}

// The engine's own logger keeps only the low byte of wide text; through logMessage every
// character reaches the log list and, as UTF-8, the console.
TEST_F(NamesInEveryScript, LogListAndConsoleCarryFullText)
{
    vostrel::CMainClass main;
    irr::IrrlichtDevice* logDevice = irr::createDevice(irr::video::EDT_NULL);
    ASSERT_NE(logDevice, nullptr);
    logDevice->setEventReceiver(&main);
    irr::ILogger* previous = vostrel::getLogger();
    vostrel::setLogger(logDevice->getLogger());
    for (const std::wstring& typed : typedNames())
    {
        const std::wstring line = L"Register player \"" + typed + L"\" with UUID \"u-" + typed + L"\".";
        testing::internal::CaptureStdout();
        vostrel::logMessage(line, irr::ELL_WARNING);
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(main.getLogMessages()->empty());
        EXPECT_EQ(std::get<1>(main.getLogMessages()->back()), line);
        EXPECT_NE(console.find(vostrel::toNarrowString(line)), std::string::npos) << console;
    }
    vostrel::setLogger(previous);
    logDevice->setEventReceiver(nullptr);
    logDevice->drop();
}
