// The host's and the joining machine's command stacks in one process, joined by ENet on
// 127.0.0.1: whole games between two computer players, the host's filter against a rogue
// client, and the host's waiting state.
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <enet/enet.h>
#include "command/CCommandStack.h"
#include "game/CCommandAIInput.h"
#include "game/CCommandGameClient.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameServer.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandStartNet.h"
#include "game/GameTestSupport.h"
#include "network/CNetworkPacketMessage.h"
#include "LanTestSupport.h"
#include "network/NetworkTestSupport.h"
#include "support/RawENetPeer.h"
#include "serializer/CSerializerBin.h"
#include "threads/IThread.h"
#include "support/TestPorts.h"

using namespace std::chrono_literals;
using drozzle_test::PrivateNetwork;
using gametest::Probe;
using gametest::FakeTimer;
using namespace vostrel::command;
using namespace vostrel::messages;
using namespace lantest;

namespace
{
    bool finished(const Probe* probe) { return !only(probe->up, {"GameFinished"}).empty(); }

    class NetworkGameTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!PrivateNetwork::isolated())
                GTEST_SKIP() << "no private network namespace: " << PrivateNetwork::reason();
            ASSERT_EQ(enet_initialize(), 0);
        }
        void TearDown() override
        {
            if (PrivateNetwork::isolated())
                enet_deinitialize();
        }
        gametest::CaptureLogger log;
    };
}

// Two computer players, one on each machine: the host's player gets id 1 and moves first, the
// joining player id 2; both machines see the same drops and the same end; the joining machine
// holds no referee, and nothing the joining machine's start sends reaches the host's referee
// twice.
TEST_F(NetworkGameTest, HostAndJoinerPlayAWholeGame)
{
    const irr::u16 port = testsupport::NetworkGameTestPortBase;
    FakeTimer timer;
    timer.now = 1000;
    CCommandStack host, joiner;
    auto* logic = pushed(host, new CCommandGameLogic());
    auto* hostSeen = pushed(host, new Probe());
    pushed(host, new CCommandAIInput("Hosting", "uuid-host", 0, &timer));
    auto* server = pushed(host, new CCommandGameServer(port));
    pushed(host, new CCommandStartNet("Hosting", port, server, &host, nullptr));
    ASSERT_TRUE(server->hasHost());

    auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", port, &joiner));
    auto* joinerSeen = pushed(joiner, new Probe());
    pushed(joiner, new CCommandAIInput("Joining", "uuid-join", 0, &timer));

    // The waiting state ends when the client is connected and starts the game.
    ASSERT_TRUE(runUntil(
        {&host, &joiner}, [&] { return host.getCommands().size() == 4; }, nullptr, testsupport::loadedDeadline(5.0)));
    EXPECT_TRUE(
        log.contains(L"CCommandStartNet: client connected! Finishing discovery server command.", irr::ELL_INFORMATION));
    EXPECT_TRUE(
        log.contains(L"CCommandGameServer: received StartGame input, broadcasting to client", irr::ELL_INFORMATION));

    ASSERT_TRUE(runUntil(
        {&host, &joiner}, [&] { return finished(hostSeen) && finished(joinerSeen); }, &timer,
        testsupport::loadedDeadline(20.0)))
        << "host saw " << hostSeen->up.size() << " messages, joiner " << joinerSeen->up.size();
    EXPECT_TRUE(log.contains(L"CCommandGameClient: received StartGame message, pushing CCommandStartGame to stack",
                             irr::ELL_INFORMATION));

    const std::vector<std::string> registered = only(hostSeen->up, {"PlayerRegistered"});
    ASSERT_EQ(registered, (std::vector<std::string>{"PlayerRegistered(uuid-host,Hosting,1)",
                                                    "PlayerRegistered(uuid-join,Joining,2)"}));
    // The joiner hears its own answer first, then the game so far (the host's registration).
    EXPECT_EQ(
        only(joinerSeen->up, {"PlayerRegistered"}),
        (std::vector<std::string>{"PlayerRegistered(uuid-join,Joining,2)", "PlayerRegistered(uuid-host,Hosting,1)"}));
    EXPECT_EQ(server->getOpponentId(), 2);

    // Both scenes are told the same game, move by move.
    const std::vector<std::string> game = {"CoinDropped", "WinStreak", "GameFinished", "ActivePlayer"};
    EXPECT_EQ(only(joinerSeen->up, game), only(hostSeen->up, game));
    const std::vector<std::string> drops = only(hostSeen->up, {"CoinDropped"});
    ASSERT_GE(drops.size(), 7u);
    for (std::size_t i = 0; i < drops.size(); ++i)
        EXPECT_EQ(drops[i].substr(0, 14), "CoinDropped(" + std::to_string(1 + i % 2) + ",") << i;
    int coins = 0;
    for (irr::u8 cell : logic->getBoard().cells)
        coins += cell != 0;
    EXPECT_EQ(coins, static_cast<int>(drops.size()));
    // One start only: the referee made a player active at the start and after every drop but the last.
    EXPECT_EQ(only(hostSeen->up, {"ActivePlayer"}).size(), drops.size());
    // Requests of the joining player reached the host; its start did not.
    EXPECT_EQ(only(hostSeen->down, {"StartGame"}).size(), 1u);
    EXPECT_EQ(server->getRefusedCount(), 0u);
    EXPECT_EQ(client->getDroppedPacketCount(), 0u);
}

// A rogue client: garbage, requests before the start, moves for the host's player, a second
// registration, a start and messages that only the host sends change nothing in the host's
// game; a second client is not heard at all; the host's game goes on.
TEST_F(NetworkGameTest, RogueClientChangesNothing)
{
    const irr::u16 port = testsupport::NetworkGameTestPortBase + 1;
    CCommandStack host;
    auto* logic = pushed(host, new CCommandGameLogic());
    auto* hostSeen = pushed(host, new Probe());
    auto* hostPlayer = pushed(host, new Probe());
    auto* server = pushed(host, new CCommandGameServer(port));
    ASSERT_TRUE(server->hasHost());

    testsupport::RawENetPeer rogue(port);
    ASSERT_TRUE(runUntil({&host}, [&] {
        rogue.service();
        return rogue.connected && server->getPeerCount() == 1;
    }));

    auto settle = [&] {
        for (int i = 0; i < 40; ++i)
        {
            rogue.service();
            host.run();
            std::this_thread::sleep_for(2ms);
        }
    };
    // Before the host's player registers: garbage and an early registration.
    rogue.sendBytes({1, 2, 3});
    rogue.sendBytes({'m', 's', 'g', 0, 4, 0, 99});
    rogue.send(CRegisterPlayer("uuid-rogue", "Early"));
    settle();
    EXPECT_TRUE(logic->getPlayers().empty());

    // The host starts: its start goes to the client, its player registers as 1.
    const int receivedBefore = rogue.received;
    host.push(new CCommandStartGame(), true)->drop();
    host.run();
    hostPlayer->request(new CRegisterPlayer("uuid-host", "Host"));
    ASSERT_TRUE(runUntil({&host}, [&] {
        rogue.service();
        return rogue.received > receivedBefore;
    }));

    rogue.send(CRegisterPlayer("uuid-rogue", "Rogue"));
    ASSERT_TRUE(runUntil({&host}, [&] {
        rogue.service();
        return server->getOpponentId() == 2;
    }));
    hostSeen->down.clear();

    struct Attempt
    {
        const char* what;
        std::unique_ptr<IMessage> message;
    };
    std::vector<Attempt> attempts;
    attempts.push_back({"drop for the host's player", std::make_unique<CCoinDrop>(1, 3)});
    attempts.push_back({"hover for the host's player", std::make_unique<CHoverColumn>(1, 2)});
    attempts.push_back({"click for the host's player", std::make_unique<CClickColumn>(1, 2)});
    attempts.push_back({"ready for the host's player", std::make_unique<CPlayerReady>(1)});
    attempts.push_back({"second registration", std::make_unique<CRegisterPlayer>("uuid-other", "Other")});
    attempts.push_back({"start", std::make_unique<CStartGame>()});
    attempts.push_back({"host's answer: dropped", std::make_unique<CCoinDropped>(1, 3)});
    attempts.push_back({"host's answer: active", std::make_unique<CActivePlayer>(2)});
    attempts.push_back({"host's answer: finished", std::make_unique<CGameFinished>(2)});
    attempts.push_back({"host's answer: registered", std::make_unique<CPlayerRegistered>("x", "x", 1)});
    attempts.push_back({"drop for player 3", std::make_unique<CCoinDrop>(3, 3)});
    const std::size_t refusedBefore = server->getRefusedCount();
    for (const Attempt& a : attempts)
        rogue.send(*a.message);
    ASSERT_TRUE(runUntil({&host}, [&] {
        rogue.service();
        return server->getRefusedCount() - refusedBefore >= attempts.size();
    }));
    settle();
    EXPECT_EQ(server->getRefusedCount() - refusedBefore, attempts.size());
    EXPECT_TRUE(hostSeen->down.empty()) << hostSeen->down.front();
    EXPECT_EQ(logic->getPlayers().size(), 2u);
    EXPECT_EQ(logic->getBoard().activePlayer, 1);
    for (irr::u8 cell : logic->getBoard().cells)
        EXPECT_EQ(cell, 0);

    // A second client is heard by nobody, even with the opponent's id.
    testsupport::RawENetPeer second(port);
    ASSERT_TRUE(runUntil({&host}, [&] {
        second.service();
        rogue.service();
        return second.connected && server->getPeerCount() == 2;
    }));
    second.send(CCoinDrop(1, 0));
    second.send(CCoinDrop(2, 0));
    // A packet above the record cap arrives and is dropped by the server command.
    second.sendBytes(std::vector<irr::u8>(64 * 1024, 0x41));
    for (int i = 0; i < 40; ++i)
    {
        second.service();
        host.run();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(hostSeen->down.empty());

    // The game goes on: the host's move, then the opponent's own move is taken.
    hostPlayer->request(new CCoinDrop(1, 0));
    rogue.send(CCoinDrop(2, 6));
    ASSERT_TRUE(runUntil({&host}, [&] {
        rogue.service();
        return logic->getBoard().cells[6] == 2;
    }));
    EXPECT_EQ(logic->getBoard().cells[0], 1);
    EXPECT_EQ(logic->getBoard().activePlayer, 1);

    // Every refused message is counted in the (rate-limited) log lines, the last ones too.
    std::this_thread::sleep_for(1100ms);
    host.run();
    const std::wstring prefix = L"CCommandGameServer: Ignored ";
    std::size_t logged = 0;
    for (const auto& line : log.lines)
        if (line.text.compare(0, prefix.size(), prefix) == 0)
        {
            logged += std::wcstoul(line.text.c_str() + prefix.size(), nullptr, 10);
            EXPECT_EQ(line.level, irr::ELL_WARNING);
        }
    EXPECT_EQ(logged, server->getRefusedCount());
    EXPECT_GE(server->getRefusedCount(), attempts.size() + 3);
}

// The waiting host: nothing happens without a client; Escape pressed down does nothing, its
// release leaves for the menu (the stack is cleared and the stash restored).
TEST_F(NetworkGameTest, WaitingHostLeavesWithEscapeReleased)
{
    const irr::u16 port = testsupport::NetworkGameTestPortBase + 2;
    CCommandStack stack;
    pushed(stack, new Probe());
    stack.stash(nullptr, nullptr);
    auto* server = pushed(stack, new CCommandGameServer(port));
    auto* waiting = pushed(stack, new CCommandStartNet("Waiting", port, server, &stack, nullptr));
    for (int i = 0; i < 20; ++i)
        stack.run();
    EXPECT_FALSE(waiting->isFinished());
    EXPECT_EQ(stack.getCommands().size(), 2u);

    irr::SEvent key{};
    key.EventType = irr::EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = irr::KEY_ESCAPE;
    key.KeyInput.PressedDown = true;
    EXPECT_FALSE(stack.OnEvent(key));
    key.KeyInput.Key = irr::KEY_RETURN;
    key.KeyInput.PressedDown = false;
    EXPECT_FALSE(stack.OnEvent(key));
    stack.run();
    EXPECT_EQ(stack.getCommands().size(), 2u);

    key.KeyInput.Key = irr::KEY_ESCAPE;
    EXPECT_TRUE(stack.OnEvent(key));
    stack.run();
    ASSERT_EQ(stack.getCommands().size(), 1u);
    EXPECT_NE(dynamic_cast<Probe*>(stack.getCommands()[0]), nullptr);
    EXPECT_TRUE(log.contains(L"CCommandStartNet: destructor", irr::ELL_INFORMATION));
    EXPECT_TRUE(log.contains(L"CCommandGameServer: destructor", irr::ELL_INFORMATION));
}
