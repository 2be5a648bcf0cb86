// The role interfaces: which handler each message reaches in which direction, what the send
// operations emit, and the start command.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "GameTestSupport.h"
#include "command/CCommandStack.h"
#include "game/IAiInput.h"
#include "game/IGameLogic.h"
#include "game/IGameScene.h"
#include "game/IStartGame.h"
#include "game/IUserInput.h"
#include "game/CCommandStartGame.h"
#include "network/CNetworkPacketMessage.h"

using namespace gametest;
using namespace vostrel::command;
using irr::s8;
using irr::u8;
using Lines = std::vector<std::string>;

namespace
{
    // Formats a cell as "X,Y", so the win streak line reads as four space-separated pairs such as
    // "3,0 2,1 1,2 0,3".
    std::string cell(const irr::core::vector2di& v) { return std::to_string(v.X) + "," + std::to_string(v.Y); }

    // Records each IGameLogic handler call as text with its arguments. The u8 and s8 values go
    // through std::to_string, so a u8 255 prints as 255 and an s8 -1 prints as -1.
    struct LogicRecorder : IGameLogic
    {
        Lines calls;
        void onRegisterPlayer(const std::string& u, const std::string& n) override
        {
            calls.push_back("onRegisterPlayer(" + u + "," + n + ")");
        }
        void onPlayerReady(u8 p) override { calls.push_back("onPlayerReady(" + std::to_string(p) + ")"); }
        void onCoinDrop(u8 p, s8 c) override
        {
            calls.push_back("onCoinDrop(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
        void onStartGame() override { calls.push_back("onStartGame()"); }
        void onHoverColumn(u8 p, u8 c) override
        {
            calls.push_back("onHoverColumn(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
        void onClickColumn(u8 p, u8 c) override
        {
            calls.push_back("onClickColumn(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
    };

    // Records each IGameScene handler call in the same text form, so dispatchAll can list which
    // handlers a message reached.
    struct SceneRecorder : IGameScene
    {
        Lines calls;
        void onActivePlayer(s8 p) override { calls.push_back("onActivePlayer(" + std::to_string(p) + ")"); }
        void onCoinDropped(s8 p, u8 c) override
        {
            calls.push_back("onCoinDropped(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
        void onGameFinished(s8 r) override { calls.push_back("onGameFinished(" + std::to_string(r) + ")"); }
        void onColumnHovered(u8 p, u8 c) override
        {
            calls.push_back("onColumnHovered(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
        void onColumnClicked(u8 p, u8 c) override
        {
            calls.push_back("onColumnClicked(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
        void onPlayerRegistered(const std::string& u, const std::string& n, u8 id) override
        {
            calls.push_back("onPlayerRegistered(" + u + "," + n + "," + std::to_string(id) + ")");
        }
        void onWinStreak(const irr::core::vector2di& a, const irr::core::vector2di& b, const irr::core::vector2di& c,
                         const irr::core::vector2di& d) override
        {
            calls.push_back("onWinStreak(" + cell(a) + " " + cell(b) + " " + cell(c) + " " + cell(d) + ")");
        }
    };

    // Records only the three handlers IUserInput lets a subclass override. Any other message
    // reaches none of them, so it adds no line.
    struct UserRecorder : IUserInput
    {
        Lines calls;
        void onStartGame() override { calls.push_back("onStartGame()"); }
        void onPlayerRegistered(const std::string& u, const std::string& n, u8 id) override
        {
            calls.push_back("onPlayerRegistered(" + u + "," + n + "," + std::to_string(id) + ")");
        }
        void onActivePlayer(s8 p) override { calls.push_back("onActivePlayer(" + std::to_string(p) + ")"); }
    };

    // Like UserRecorder, plus onCoinDropped, which the expected lines show arriving from below.
    struct AiRecorder : IAiInput
    {
        Lines calls;
        void onStartGame() override { calls.push_back("onStartGame()"); }
        void onPlayerRegistered(const std::string& u, const std::string& n, u8 id) override
        {
            calls.push_back("onPlayerRegistered(" + u + "," + n + "," + std::to_string(id) + ")");
        }
        void onActivePlayer(s8 p) override { calls.push_back("onActivePlayer(" + std::to_string(p) + ")"); }
        void onCoinDropped(s8 p, u8 c) override
        {
            calls.push_back("onCoinDropped(" + std::to_string(p) + "," + std::to_string(c) + ")");
        }
    };

    // Overrides no handler, so calls stays empty for every message. The first test relies on this.
    struct StartRecorder : IStartGame
    {
        Lines calls; // nothing can reach it
    };

    // One message of every id, with field values at the edges of their ranges, and a raw packet (id -1).
    std::vector<std::unique_ptr<IMessage>> everyMessage()
    {
        // The messages are listed in id order, and the expected lines carry the ids 0 to 12.
        // CDelay and the raw packet appear in no recorder's expected lines.
        std::vector<std::unique_ptr<IMessage>> all;
        all.emplace_back(new CRegisterPlayer("u0", "n0"));
        all.emplace_back(new CPlayerRegistered("u1", "n1", 2));
        all.emplace_back(new CPlayerReady(1));
        all.emplace_back(new CActivePlayer(2));
        // The column is -1 as an s8; the logic recorder is expected to print onCoinDrop(1,-1).
        all.emplace_back(new CCoinDrop(1, -1));
        all.emplace_back(new CCoinDropped(2, 200));
        // The explicit s8 cast gives the argument the type s8 rather than int.
        all.emplace_back(new CGameFinished(irr::s8(0)));
        all.emplace_back(new CStartGame());
        all.emplace_back(new CHoverColumn(1, 255));
        all.emplace_back(new CColumnHovered(2, 255));
        all.emplace_back(new CClickColumn(1, 9));
        all.emplace_back(new CColumnClicked(2, 9));
        all.emplace_back(new CWinStreak({3, 0}, {2, 1}, {1, 2}, {0, 3}));
        all.emplace_back(new CDelay(1000));
        // The raw packet wraps three plain bytes and carries no game message id.
        const irr::u8 bytes[3] = {1, 2, 3};
        all.emplace_back(new vostrel::network::CNetworkPacketMessage(bytes, 3));
        return all;
    }

    // Sends every message through the role in both directions; returns "down <id>: call" lines.
    template <typename Role>
    Lines dispatchAll(Role& role)
    {
        // The chain is below, then role, then above: link takes the lower command first. A request
        // from above travels down through the role, and an announcement from below travels up
        // through it.
        Probe below, above;
        link(&below, &role);
        link(&role, &above);
        Lines seen;
        for (const auto& m : everyMessage())
        {
            // The text is taken from the original before clones are sent, so it can be compared
            // with what the end probes record.
            const std::string text = describe(m.get());
            // Clearing before each direction ties every recorded call to exactly one direction.
            role.calls.clear();
            // A clone is sent so that the original, still owned by the unique_ptr, stays available
            // for the next clone and for getMessageId.
            above.request(m->clone());
            for (const auto& c : role.calls)
                seen.push_back("down " + std::to_string(m->getMessageId()) + ": " + c);
            role.calls.clear();
            // The role sees this one through onMessageFromBelow, the upward path.
            below.announce(m->clone());
            for (const auto& c : role.calls)
                seen.push_back("up " + std::to_string(m->getMessageId()) + ": " + c);
            // Whatever the role did, the message went on to the end of the chain.
            EXPECT_EQ(below.down.back(), text);
            EXPECT_EQ(above.up.back(), text);
        }
        // Both ends received every message exactly once. The list is rebuilt here only for its
        // count of 15.
        EXPECT_EQ(below.down.size(), everyMessage().size());
        EXPECT_EQ(above.up.size(), everyMessage().size());
        // A null message reaches no handler.
        role.calls.clear();
        // Both handlers are called directly with nullptr, and no recorder line may follow.
        role.onMessageFromAbove(nullptr);
        role.onMessageFromBelow(nullptr);
        EXPECT_TRUE(role.calls.empty());
        EXPECT_FALSE(role.wantsEvents());
        // The links are cleared so the caller's role keeps no pointer to the probes, which are
        // destroyed when this function returns.
        role.setLowerCommand(nullptr);
        role.setUpperCommand(nullptr);
        return seen;
    }
}

TEST(GameRoles, EachRoleHearsItsMessagesInItsDirectionOnly)
{
    LogicRecorder logic;
    // Game logic hears only requests travelling down: ids 0, 2, 4, 7, 8 and 10.
    EXPECT_EQ(dispatchAll(logic),
              (Lines{"down 0: onRegisterPlayer(u0,n0)", "down 2: onPlayerReady(1)", "down 4: onCoinDrop(1,-1)",
                     "down 7: onStartGame()", "down 8: onHoverColumn(1,255)", "down 10: onClickColumn(1,9)"}));
    SceneRecorder scene;
    // The scene hears only announcements travelling up, ids 1, 3, 5, 6, 9, 11 and 12.
    EXPECT_EQ(dispatchAll(scene),
              (Lines{"up 1: onPlayerRegistered(u1,n1,2)", "up 3: onActivePlayer(2)", "up 5: onCoinDropped(2,200)",
                     "up 6: onGameFinished(0)", "up 9: onColumnHovered(2,255)", "up 11: onColumnClicked(2,9)",
                     "up 12: onWinStreak(3,0 2,1 1,2 0,3)"}));
    UserRecorder user;
    // User input mixes directions: two announcements from below and the start request from above.
    EXPECT_EQ(dispatchAll(user),
              (Lines{"up 1: onPlayerRegistered(u1,n1,2)", "up 3: onActivePlayer(2)", "down 7: onStartGame()"}));
    AiRecorder ai;
    EXPECT_EQ(dispatchAll(ai), (Lines{"up 1: onPlayerRegistered(u1,n1,2)", "up 3: onActivePlayer(2)",
                                      "up 5: onCoinDropped(2,200)", "down 7: onStartGame()"}));
    StartRecorder start;
    EXPECT_TRUE(dispatchAll(start).empty());
}

// The send operations of each role are checked against what the probe on their far side records,
// in call order.
TEST(GameRoles, SendOperationsEmitTheirMessagesInTheirDirection)
{
    // The generic lambda runs the same send sequence on both UserRecorder and AiRecorder, so both
    // must emit the identical list.
    auto requests = [](auto& input) {
        Probe below;
        link(&below, &input);
        input.sendRegisterPlayer("uuid", "Name");
        input.sendPlayerReady(2);
        input.sendCoinDrop(1, 6);
        // A column of 255 given as u8 is expected to come out as CoinDrop(1,-1), the same bits
        // read as s8.
        input.sendCoinDrop(1, 255);
        input.sendHoverColumn(2, 255);
        input.sendClickColumn(1, 4);
        input.setLowerCommand(nullptr);
        return below.down;
    };
    const Lines expected{"RegisterPlayer(uuid,Name)", "PlayerReady(2)",  "CoinDrop(1,6)", "CoinDrop(1,-1)",
                         "HoverColumn(2,255)",        "ClickColumn(1,4)"};
    UserRecorder user;
    EXPECT_EQ(requests(user), expected);
    AiRecorder ai;
    EXPECT_EQ(requests(ai), expected);

    // Game logic sends its results upward, so its probe is linked above it.
    LogicRecorder logic;
    Probe above;
    link(&logic, &above);
    logic.sendPlayerRegistered("uuid", "Name", 2);
    logic.sendActivePlayer(1);
    logic.sendCoinDropped(2, 6);
    logic.sendColumnHovered(1, 255);
    logic.sendColumnClicked(2, 3);
    logic.sendWinStreak({3, 0}, {4, 1}, {5, 2}, {6, 3});
    logic.sendGameFinished(0);
    logic.setUpperCommand(nullptr);
    // The lines must match in order, so each send emits exactly one message.
    EXPECT_EQ(above.up,
              (Lines{"PlayerRegistered(uuid,Name,2)", "ActivePlayer(1)", "CoinDropped(2,6)", "ColumnHovered(1,255)",
                     "ColumnClicked(2,3)", "WinStreak(3,0)(4,1)(5,2)(6,3)", "GameFinished(0)"}));

    // The start role sends only downward, and one call emits one StartGame.
    StartRecorder start;
    Probe below;
    link(&below, &start);
    start.sendStartGame();
    start.setLowerCommand(nullptr);
    EXPECT_EQ(below.down, (Lines{"StartGame"}));
}

TEST(GameRoles, StartCommandSendsOneStartAndLeavesTheStack)
{
    // The logger catches log lines, so the destructor message of the start command can be checked.
    CaptureLogger logger;
    {
        CCommandStack stack;
        // After each push, the test drops its own reference, leaving the stack to hold the
        // commands.
        Probe* below = new Probe();
        stack.push(below, true);
        below->drop();
        CCommandStartGame* start = new CCommandStartGame();
        // Before its first step, the start command is neither finished nor asking for events.
        EXPECT_FALSE(start->isFinished());
        EXPECT_FALSE(start->wantsEvents());
        stack.push(start, true);
        start->drop();
        // Four runs give the start command several chances to send. Only one StartGame may arrive
        // below.
        for (int frame = 0; frame < 4; ++frame)
            stack.run();
        EXPECT_EQ(below->down, (Lines{"StartGame"}));
        // Only the probe remains, so the finished start command was taken off the stack.
        EXPECT_EQ(stack.getCommands().size(), 1u);
        // The destructor line appears while the stack is still alive, so removal from the stack
        // destroyed the command.
        EXPECT_TRUE(logger.hasLine(L"CCommandStartGame: destructor", irr::ELL_INFORMATION));
    }
    // Stepped again by hand (as if the stack kept it), it still sends nothing more.
    CCommandStartGame start;
    // This instance lives outside any stack and is linked to a fresh probe to check repeated steps
    // directly.
    Probe below;
    link(&below, &start);
    // The first step sends StartGame and finishes. The second step must send nothing.
    start.step();
    start.step();
    EXPECT_TRUE(start.isFinished());
    EXPECT_EQ(below.down, (Lines{"StartGame"}));
    // The link is cleared so the command holds no pointer to the probe when both go out of scope.
    start.setLowerCommand(nullptr);
}
