// Recording a game into "replay.xml" and playing it back: the file's form, the pauses, the
// per-user path, and damaged files that must play what is sound and never crash.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "support/CaptureLogger.h"
#include <csignal>
#include <sys/resource.h>
#include "PlayFixture.h"
#include "game/CCommandGameLogic.h"
#include "game/GameTestSupport.h"
#include "serializer/createSafeXMLReader.h"
#include "command/CCommandStack.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandReplay.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandUserInput.h"
#include "game/getReplayFilePath.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CDelay.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"

using namespace playtest;
namespace msg = vostrel::messages;
using vostrel::command::CCommandRecorder;
using vostrel::command::CCommandReplay;

namespace
{
    // DROZZLE_BINARY_DIR puts the test files under the build folder, each name prefixed with
    // "play_".
    std::string tempPath(const std::string& name) { return std::string(DROZZLE_BINARY_DIR) + "/play_" + name; }

    bool fileExists(const std::string& path)
    {
        struct stat st;
        // stat succeeds for any kind of entry, so a FIFO or a folder also counts as existing.
        return ::stat(path.c_str(), &st) == 0;
    }

    void writeText(const std::string& path, const std::string& text)
    {
        // Binary mode writes the text unchanged, and an empty text still creates an empty file.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // One record in the XML form.
    std::string record(const std::vector<std::pair<std::string, std::string>>& values)
    {
        // Each pair becomes an element named by its type, with a value attribute written as given,
        // unescaped. For example, {{"u16","13"}} gives "<message>\n<u16
        // value=\"13\"/>\n</message>\n".
        std::string r = "<message>\n";
        for (const auto& v : values)
            r += "<" + v.first + " value=\"" + v.second + "\"/>\n";
        return r + "</message>\n";
    }
    // A record with id 13 and a u32 of ms. The replay waits that long before the next record, as
    // LongPauseIsWaitedOut shows with 5000.
    std::string delay(int ms) { return record({{"u16", "13"}, {"u32", std::to_string(ms)}}); }
    // A record with id 5, an s8 player and a u8 column. The replay's cases expect it to arrive as
    // CoinDropped.
    std::string dropped(int player, int column)
    {
        return record({{"u16", "5"}, {"s8", std::to_string(player)}, {"u8", std::to_string(column)}});
    }
    // Adds the XML declaration and the Drozzle root around the records, which is the form the
    // recorder writes.
    std::string wrap(const std::string& body) { return "<?xml version=\"1.0\"?>\n<Drozzle>\n" + body + "</Drozzle>\n"; }

    class RecorderReplayTest : public ::testing::Test
    {
    protected:
        // Each test gets a file named after itself. It is removed before and after the test, so a
        // leftover from another run cannot be played.
        RecorderReplayTest()
        {
            device = irr::createDevice(irr::video::EDT_NULL);
            fs = device->getFileSystem();
            path = tempPath(::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".xml"));
            std::remove(path.c_str());
        }
        ~RecorderReplayTest() override
        {
            std::remove(path.c_str());
            device->drop();
        }

        // Plays the file into a recording command, stepping every 10 ms until `until`.
        // Returns (time of arrival, message id) pairs.
        std::vector<std::pair<irr::u32, irr::s16>> play(irr::u32 until, RecordingCommand* top = nullptr)
        {
            // own is used when no top is given, and its copies are deleted when play returns.
            RecordingCommand own;
            RecordingCommand* above = top ? top : &own;
            auto* replay = new CCommandReplay(fs, &timer, path);
            replay->setUpperCommand(above);
            above->setLowerCommand(replay);
            std::vector<std::pair<irr::u32, irr::s16>> arrivals;
            // The loop includes until and moves 10 ms per step. From now 0, play(100) steps at 0,
            // 10, …, 100: eleven steps. The timer is left past until.
            for (; timer.now <= until; timer.now += 10)
            {
                // Messages that arrive during a step are found by comparing the size of seen
                // before and after it; each is stamped with that step's time.
                const size_t before = above->seen.size();
                replay->step();
                for (size_t i = before; i < above->seen.size(); ++i)
                    arrivals.push_back({timer.now, above->seen[i]->getMessageId()});
            }
            replay->drop();
            return arrivals;
        }

        irr::IrrlichtDevice* device;
        irr::io::IFileSystem* fs;
        FakeTimer timer{1000};
        std::string path;
    };
}

TEST(ReplayPath, JoinedWithOneSeparatorAndEmptyWithoutFolder)
{
    // Without a folder the path is empty, not "replay.xml" at the root.
    EXPECT_EQ(vostrel::command::joinReplayFilePath(""), "");
    EXPECT_EQ(vostrel::command::joinReplayFilePath("/home/a/x/"), "/home/a/x/replay.xml");
    // A separator is added only when the folder does not already end in one, so both forms give
    // the same path.
    EXPECT_EQ(vostrel::command::joinReplayFilePath("/home/a/x"), "/home/a/x/replay.xml");

    // No home and no data folder: no path at all, never "/replay.xml".
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    // The values are copied before the changes below, because setenv may invalidate pointers
    // returned by getenv.
    const std::string savedHome = home ? home : "", savedData = data ? data : "";
    ::setenv("HOME", "", 1);
    ::unsetenv("XDG_DATA_HOME");
    // With HOME empty and XDG_DATA_HOME unset, there is no place for a replay, so the path is
    // empty.
    EXPECT_EQ(vostrel::command::getReplayFilePath(), "");
    const std::string dataHome = tempPath("xdg");
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string withFolder = vostrel::command::getReplayFilePath();
    // rfind(prefix, 0) == 0 checks that the path starts with the data folder and a single slash.
    EXPECT_EQ(withFolder.rfind(dataHome + "/", 0), 0u) << withFolder;
    EXPECT_EQ(withFolder.find("//"), std::string::npos) << withFolder;
    // "/replay.xml" is 11 characters long, so this compares the path's tail.
    EXPECT_EQ(withFolder.substr(withFolder.size() - 11), "/replay.xml");
    // Each variable is restored as it was: set again if it existed, unset if it did not.
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    if (data)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(RecorderReplayTest, WithoutFolderNothingIsWritten)
{
    // Taken beforehand, so the test checks only that the recorder neither creates nor removes a
    // root replay.
    const bool rootFileBefore = fileExists("/replay.xml");
    auto* recorder = new CCommandRecorder(fs, &timer, "");
    RecordingCommand below;
    below.setUpperCommand(recorder);
    recorder->setLowerCommand(&below);
    below.sendUp(new msg::CActivePlayer(1));
    // Even without a path the recorder keeps its records in memory: a delay and then the message.
    EXPECT_EQ(recorder->getMessages().size(), 2u);
    recorder->drop();
    EXPECT_EQ(fileExists("/replay.xml"), rootFileBefore);
    // A replay without a path plays nothing.
    auto* replay = new CCommandReplay(fs, &timer, "");
    // With an empty path, one step is enough to reach the end.
    replay->step();
    EXPECT_TRUE(replay->isAtEnd());
    replay->drop();
}

TEST_F(RecorderReplayTest, LocalStartIsRecordedInOrderWithDelaysFromCreation)
{
    using vostrel::command::ICommand;
    using vostrel::command::CCommandStack;
    using vostrel::command::CCommandGameLogic;
    using vostrel::command::CCommandUserInput;
    using vostrel::command::CCommandStartGame;
    CCommandStack stack;
    // The recorder is created at 5000 and the stack runs at 5250, which makes the first delay 250.
    timer.now = 5000;
    // Each command is dropped right after being pushed, so the stack's hold keeps it alive.
    // recorder is used below only while the stack still holds it.
    auto push = [&](ICommand* c) {
        stack.push(c, true);
        c->drop();
    };
    push(new CCommandGameLogic());
    push(new CCommandUserInput("Bob", "uuid-b", nullptr));
    // Ann is pushed after Bob, nearer the recorder, and the check below finds her registered
    // first, as player 1.
    push(new CCommandUserInput("Ann", "uuid-a", nullptr));
    auto* recorder = new CCommandRecorder(fs, &timer, path);
    push(recorder);
    push(new CCommandStartGame());
    timer.now = 5250;
    stack.run();
    std::vector<irr::s16> ids;
    std::vector<irr::u32> delays;
    for (const auto& m : recorder->getMessages())
    {
        ids.push_back(m->getMessageId());
        if (m->getMessageId() == msg::Delay)
            delays.push_back(static_cast<msg::CDelay*>(m.get())->getDelay());
    }
    EXPECT_EQ(ids, (std::vector<irr::s16>{msg::Delay, msg::PlayerRegistered, msg::Delay, msg::PlayerRegistered,
                                          msg::Delay, msg::ActivePlayer}));
    // 250 = 5250 − 5000. The later messages all come in the same run at the same time, so their
    // delays are 0.
    EXPECT_EQ(delays, (std::vector<irr::u32>{250, 0, 0}));
    ASSERT_EQ(recorder->getMessages().size(), 6u);
    auto* first = static_cast<msg::CPlayerRegistered*>(recorder->getMessages()[1].get());
    EXPECT_EQ(first->getName(), "Ann");
    EXPECT_EQ(first->getPlayerId(), 1);
    // The file is written only once the stack is cleared and run again; it is checked only after
    // that.
    stack.clear();
    stack.run();
    ASSERT_TRUE(fileExists(path));
}

TEST_F(RecorderReplayTest, FileFormAndRoundTripWithPauses)
{
    auto* recorder = new CCommandRecorder(fs, &timer, path);
    RecordingCommand below;
    below.setUpperCommand(recorder);
    recorder->setLowerCommand(&below);
    timer.now = 1100;
    // The quotes, angle brackets and ampersand must survive XML escaping; the name is compared
    // after playback.
    below.sendUp(new msg::CPlayerRegistered("u1", "Ann \"the <best>\" & co", 1));
    below.sendUp(new msg::CPlayerRegistered("u2", "Bob", 2));
    below.sendUp(new msg::CActivePlayer(1));
    timer.now = 1600;
    below.sendUp(new msg::CColumnHovered(1, 3));
    timer.now = 2000;
    below.sendUp(new msg::CCoinDropped(1, 3));
    below.sendUp(new msg::CWinStreak({3, 0}, {3, 1}, {3, 2}, {3, 3}));
    below.sendUp(new msg::CGameFinished(1));
    recorder->drop();
    ASSERT_TRUE(fileExists(path));

    // The engine's wide writer: the root "Drozzle" and one "message" element per record.
    irr::io::IXMLReader* reader = fs->createXMLReader(path.c_str());
    ASSERT_NE(reader, nullptr);
    int roots = 0, records = 0;
    while (reader->read())
    {
        if (reader->getNodeType() != irr::io::EXN_ELEMENT)
            continue;
        const std::wstring name = reader->getNodeName();
        roots += name == L"Drozzle";
        records += name == L"message";
    }
    reader->drop();
    EXPECT_EQ(roots, 1);
    // 14 = 7 messages, each preceded by its delay record.
    EXPECT_EQ(records, 14);

    // Played back: the three start messages in the first frame, the hover 500 ms later, the
    // three end messages 400 ms after that, in one frame.
    timer.now = 10000;
    RecordingCommand above;
    // Playback starts at 10000, and the one-second window covers the 100 + 500 + 400 ms of
    // recorded pauses.
    const auto arrivals = play(11000, &above);
    const std::vector<std::pair<irr::u32, irr::s16>> expected = {
        {10000, msg::PlayerRegistered}, {10000, msg::PlayerRegistered}, {10000, msg::ActivePlayer},
        {10500, msg::ColumnHovered},    {10900, msg::CoinDropped},      {10900, msg::WinStreak},
        {10900, msg::GameFinished}};
    // The first delay (100 ms from the recorder's creation) shifts everything by 100 ms.
    std::vector<std::pair<irr::u32, irr::s16>> shifted;
    for (auto e : expected)
        shifted.push_back({e.first + 100, e.second});
    EXPECT_EQ(arrivals, shifted);
    ASSERT_EQ(above.seen.size(), 7u);
    EXPECT_EQ(static_cast<msg::CPlayerRegistered*>(above.seen[0])->getName(), "Ann \"the <best>\" & co");
    // Index 5 is the win streak, the sixth message sent; its fourth coin must come back as (3, 3).
    EXPECT_EQ(static_cast<msg::CWinStreak*>(above.seen[5])->getCoin4(), irr::core::vector2di(3, 3));
}

// A run that ends before a game began keeps the stored replay byte for byte, and writes none
// where there was none: a host left before anybody joined (its stack records nothing; Escape and
// Leave clear the stack, a window close and an end signal destroy it), or a start ended before
// the referee named the first turn. A game that began and was left after its first turn is
// written.
TEST_F(RecorderReplayTest, OnlyABegunGameReplacesTheStoredReplay)
{
    using vostrel::command::CCommandGameLogic;
    using vostrel::command::CCommandStack;
    using vostrel::command::CCommandStartGame;
    using vostrel::command::CCommandUserInput;
    using vostrel::command::ICommand;
    // A valid replay with two drops. Any rewrite of it shows up in the byte comparisons below.
    const std::string stored = wrap(delay(0) + dropped(1, 3) + delay(400) + dropped(2, 4));
    enum class Recorded
    {
        HostWaiting,
        RegistrationsOnly,
        GameBegun
    };
    struct Case
    {
        const char* what;
        Recorded recorded;
        bool stackDestroyed;
    };
    const Case cases[] = {
        {"host waiting, stack cleared (Escape, Leave)", Recorded::HostWaiting, false},
        {"host waiting, stack destroyed (window close, end signal)", Recorded::HostWaiting, true},
        {"registrations only, stack cleared", Recorded::RegistrationsOnly, false},
        {"registrations only, stack destroyed", Recorded::RegistrationsOnly, true},
        {"a game began, stack cleared", Recorded::GameBegun, false},
        {"a game began, stack destroyed", Recorded::GameBegun, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case runs once over an existing replay and once with none, to check both keeping
        // and not creating.
        for (bool hadReplay : {true, false})
        {
            std::remove(path.c_str());
            if (hadReplay)
                writeText(path, stored);
            // The stack is on the heap so that a case can either destroy it or clear it and run
            // it.
            auto* stack = new CCommandStack();
            auto push = [&](ICommand* command) {
                stack->push(command, true);
                command->drop();
            };
            // The host's stack while it waits: the referee, the host's input, the recorder.
            push(new CCommandGameLogic());
            push(new CCommandUserInput("Ann", "uuid-a", nullptr));
            // Only a begun game has a second player and a start command on top.
            if (c.recorded == Recorded::GameBegun)
                push(new CCommandUserInput("Bob", "uuid-b", nullptr));
            auto* recorder = new CCommandRecorder(fs, &timer, path);
            push(recorder);
            if (c.recorded == Recorded::GameBegun)
                push(new CCommandStartGame());
            stack->run();
            // A registration handed straight to the recorder stands for a start that ended before
            // the referee named the first turn.
            if (c.recorded == Recorded::RegistrationsOnly)
            {
                msg::CPlayerRegistered registered("uuid-a", "Ann", 1);
                recorder->onMessageFromBelow(&registered);
            }
            // Only the host-waiting case records nothing; the other two hold at least one message.
            EXPECT_EQ(recorder->getMessages().empty(), c.recorded == Recorded::HostWaiting);
            if (c.stackDestroyed)
                delete stack;
            else
            {
                stack->clear();
                stack->run();
            }
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // A begun game must replace the file; playing it from 0 to 100 gives three messages,
            // with ActivePlayer arriving last.
            if (c.recorded == Recorded::GameBegun)
            {
                EXPECT_NE(text.str(), stored);
                timer.now = 0;
                const auto arrivals = play(100);
                ASSERT_EQ(arrivals.size(), 3u);
                EXPECT_EQ(arrivals.back().second, msg::ActivePlayer);
            }
            else if (hadReplay)
                EXPECT_EQ(text.str(), stored);
            else
                EXPECT_FALSE(fileExists(path));
            // A cleared stack is still alive at this point and is deleted only now.
            if (!c.stackDestroyed)
                delete stack;
        }
    }
}

TEST_F(RecorderReplayTest, DamagedFilesPlayWhatIsSound)
{
    // One delay of 0 and one drop, which play as one CoinDropped at once.
    const std::string good = delay(0) + dropped(1, 3);
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<irr::s16> expected;
        // Something other than a regular file in the replay's place: refused without blocking
        // (a FIFO without a writer would hold the open for ever) and logged.
        mode_t special = 0;
    };
    // In "cut right after a closing tag", 32 is the length of the declaration plus the root start
    // tag, so the substring drops the final newline and ends at the last "</message>" with no root
    // close. Both drops still play.
    const std::vector<Case> cases = {
        {"missing file", "", {}},
        {"a FIFO", "", {}, S_IFIFO},
        {"a folder", "", {}, S_IFDIR},
        {"empty file", "\x01", {}},
        {"not XML", "this is { not xml at all ]]>", {}},
        {"binary noise", std::string({'\xff', '\xfe', '\0', '<', '\0', 'm', '\0', 'e', '\0', '\x01', '\x02'}), {}},
        {"truncated in a record", wrap(good + good).substr(0, wrap(good + good).size() - 30), {msg::CoinDropped}},
        {"unknown id", wrap(good + record({{"u16", "99"}, {"u8", "1"}}) + good), {msg::CoinDropped, msg::CoinDropped}},
        {"wrong value type", wrap(record({{"u16", "5"}, {"u8", "1"}, {"u8", "3"}}) + good), {msg::CoinDropped}},
        {"closing tag missing",
         wrap("<message>\n<u16 value=\"5\"/>\n<s8 value=\"1\"/>\n<u8 value=\"2\"/>\n" + good),
         {msg::CoinDropped, msg::CoinDropped}},
        {"empty record in the middle",
         wrap(good + "<message></message>\n" + "<message/>\n" + good),
         {msg::CoinDropped, msg::CoinDropped}},
        {"empty record first", wrap("<message>\n</message>\n" + good), {msg::CoinDropped}},
        {"absurd delay", wrap(delay(-1) + dropped(2, 4) + good), {msg::CoinDropped, msg::CoinDropped}},
        {"cut right after a closing tag",
         ("<?xml version=\"1.0\"?>\n<Drozzle>\n" + good + good).substr(0, 32 + 2 * good.size() - 1),
         {msg::CoinDropped, msg::CoinDropped}},
        {"other elements", wrap("<junk a=\"1\"/>\n" + good + "<!-- c -->\n"), {msg::CoinDropped}},
    };
    for (const Case& c : cases)
    {
        std::remove(path.c_str());
        // Only the missing-file case with no text leaves nothing at the path; every other case
        // writes its text, even an empty one.
        if (c.special == S_IFIFO)
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else if (c.special == S_IFDIR)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else if (c.text.size() > 0 || std::string(c.name) != "missing file")
            writeText(path, c.text);
        // Each case plays from 0 to 200 ms, which is plenty for delays of 0.
        timer.now = 0;
        RecordingCommand above;
        testsupport::CaptureLogger log;
        // A replay that blocks ends the test here instead of at the test's time limit.
        alarm(60);
        const auto arrivals = play(200, &above);
        // Cancels the 60-second alarm once play has returned.
        alarm(0);
        std::vector<irr::s16> ids;
        for (auto& a : arrivals)
            ids.push_back(a.second);
        EXPECT_EQ(ids, c.expected) << c.name;
        // The warning is logged only for the FIFO and the folder, the two cases that are not
        // regular files.
        EXPECT_EQ(log.contains(L", not a regular file; there is no replay", irr::ELL_WARNING), c.special != 0)
            << c.name;
        // Removes the folder so the next case and the fixture's teardown start without it.
        if (c.special == S_IFDIR)
            rmdir(path.c_str());
    }
}

TEST_F(RecorderReplayTest, LongPauseIsWaitedOut)
{
    // A single pause of 5000 ms before one drop.
    writeText(path, wrap(delay(5000) + dropped(1, 0)));
    timer.now = 0;
    auto* replay = new CCommandReplay(fs, &timer, path);
    RecordingCommand above;
    replay->setUpperCommand(&above);
    above.setLowerCommand(replay);
    // The first step at 0 starts the wait; at 4990 nothing has come, and at 5000 the drop arrives.
    replay->step();
    timer.now = 4990;
    replay->step();
    EXPECT_TRUE(above.seen.empty());
    timer.now = 5000;
    replay->step();
    EXPECT_EQ(above.seen.size(), 1u);
    // It idles at the end and never finishes.
    replay->step();
    EXPECT_TRUE(replay->isAtEnd());
    EXPECT_FALSE(replay->isFinished());
    replay->drop();
}

// An opponent flooding hovers for many minutes: the recording stops, with one log line, where
// the file would outgrow what the replay reads; the file written is exactly the size the
// recorder expected, and the replay plays it from its start.
TEST_F(RecorderReplayTest, RecordingStopsAtTheSizeTheReplayReads)
{
    gametest::CaptureLogger log;
    auto* recorder = new CCommandRecorder(fs, &timer, path);
    RecordingCommand below;
    below.setUpperCommand(recorder);
    recorder->setLowerCommand(&below);
    below.sendUp(new msg::CPlayerRegistered("u1", "Ann", 1));
    below.sendUp(new msg::CActivePlayer(1));
    // Counts every message sent, including the registration and the first turn.
    std::size_t sent = 2;
    // Bounded: at about 400 bytes a hover the cap is reached after some 40,000.
    while (!recorder->isFull() && sent < 200000)
    {
        // 16 ms between hovers; the column cycles through 0 to 6.
        timer.now += 16;
        below.sendUp(new msg::CColumnHovered(2, static_cast<irr::u8>(sent % 7)));
        ++sent;
    }
    ASSERT_TRUE(recorder->isFull());
    // These 50 hovers come after the recording is full and must not be kept.
    for (int i = 0; i < 50; ++i)
        below.sendUp(new msg::CColumnHovered(2, 1));
    const std::size_t kept = recorder->getMessages().size();
    // Each kept message is stored with its delay, and the send that found the recording full is
    // not kept. If that is the 40,000th send, 79,998 records remain.
    EXPECT_EQ(kept, 2 * (sent - 1));
    // This is the recorder's own estimate of the file it will write, checked against the real file
    // below.
    const long expectedSize = recorder->getFileSize();
    EXPECT_LE(expectedSize, vostrel::serializer::SafeXMLReaderMaxSize);
    recorder->drop();

    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long size = static_cast<long>(in.tellg());
    EXPECT_LE(size, vostrel::serializer::SafeXMLReaderMaxSize);
    // The recording stops within 4096 bytes of the read limit.
    EXPECT_GT(size, vostrel::serializer::SafeXMLReaderMaxSize - 4096);
    EXPECT_LE(size, expectedSize);
    // The written file is at most 64 bytes short of the recorder's estimate.
    EXPECT_GT(size, expectedSize - 64);
    std::size_t full = 0;
    for (const auto& line : log.lines)
        full += line.text.find(L"CCommandRecorder: the recording has reached the largest size a replay reads") == 0;
    EXPECT_EQ(full, 1u);

    // The replay reads it: the registration and the first turn, then the hovers.
    timer.now = 0;
    RecordingCommand above;
    play(100, &above);
    ASSERT_GE(above.seen.size(), 3u);
    EXPECT_EQ(above.seen[0]->getMessageId(), msg::PlayerRegistered);
    EXPECT_EQ(above.seen[1]->getMessageId(), msg::ActivePlayer);
    EXPECT_EQ(above.seen[2]->getMessageId(), msg::ColumnHovered);
}

// A write that fails (the file size limit stands in for a full disk) leaves the previous replay
// whole, and no temporary file beside it.
TEST_F(RecorderReplayTest, AFailedWriteKeepsThePreviousReplay)
{
    const std::string previous = "<?xml version=\"1.0\"?>\n<Drozzle>\n" + dropped(1, 3) + "</Drozzle>\n";
    writeText(path, previous);
    auto* recorder = new CCommandRecorder(fs, &timer, path);
    RecordingCommand below;
    below.setUpperCommand(recorder);
    recorder->setLowerCommand(&below);
    // 20 messages with their delays make the new file well over the 100-byte limit.
    for (int i = 0; i < 20; ++i)
        below.sendUp(new msg::CActivePlayer(1));
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the saved limit can be set back afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The recorder writes its file on this drop, while the limit is still in force.
    recorder->drop();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), previous);
    // The leading "!" inverts ls, so the status is 0 only when no name made of the path, a dot and
    // six more characters exists.
    const std::string command = "! ls '" + path + "'.?????? >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}
