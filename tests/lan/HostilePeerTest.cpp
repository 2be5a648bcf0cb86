// LAN play against peers that flood, squat, cheat or vanish, on 127.0.0.1 inside the test's
// private network namespace: the joining side's filter against a hostile host, the host's
// per-frame limit, the freed opponent slot, records above the cap, the notice that the other
// side has left, a short cut of the link, and a result that comes after the last coin.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <enet/enet.h>
#include "LanTestSupport.h"
#include "command/CCommandStack.h"
#include "game/CCommandAIInput.h"
#include "game/CCommandGameClient.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandGameServer.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandStartNet.h"
#include "game/SNetworkGame.h"
#include "game/GameTestSupport.h"
#include "l10n/CL10n.h"
#include "network/NetworkTestSupport.h"
#include "network/SENetLimits.h"
#include "play/PlayFixture.h"
#include "support/RawENetPeer.h"
#include "support/TestPorts.h"
#include "support/loadMargin.h"

using namespace std::chrono_literals;
using drozzle_test::PrivateNetwork;
using gametest::Probe;
using gametest::FakeTimer;
using namespace vostrel::command;
using namespace vostrel::messages;
using namespace lantest;
using vostrel::network::SENetLimits;

namespace
{
    bool hasControlCharacter(const std::wstring& line)
    {
        return std::any_of(line.begin(), line.end(),
                           [](wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); });
    }

    std::size_t linesStartingWith(const gametest::CaptureLogger& log, const std::wstring& prefix)
    {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.text.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    // The limit of a wait on an event, which only catches a hang: the given seconds on a quiet
    // machine, times the load margin.
    std::chrono::milliseconds hangLimit(double quietSeconds)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(quietSeconds));
    }

    std::size_t sumAfter(const gametest::CaptureLogger& log, const std::wstring& prefix)
    {
        std::size_t sum = 0;
        for (const auto& line : log.lines)
            if (line.text.compare(0, prefix.size(), prefix) == 0)
                sum += std::wcstoul(line.text.c_str() + prefix.size(), nullptr, 10);
        return sum;
    }

    class HostilePeerTest : public ::testing::Test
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

    // The host: referee, a probe for what goes up, the host's player (a probe that asks as
    // told), the game server and its waiting state.
    struct Host
    {
        explicit Host(irr::u16 port)
        {
            logic = pushed(stack, new CCommandGameLogic());
            seen = pushed(stack, new Probe());
            player = pushed(stack, new Probe());
            server = pushed(stack, new CCommandGameServer(port));
            waiting = pushed(stack, new CCommandStartNet("Hosting", port, server, &stack, nullptr));
            // Held: the stack lets it go once it has finished.
            waiting->grab();
        }
        ~Host() { waiting->drop(); }
        CCommandStack stack;
        CCommandGameLogic* logic;
        Probe* seen;
        Probe* player;
        CCommandGameServer* server;
        CCommandStartNet* waiting;
    };
}

// A hostile host: a flood of registration answers for the joiner's uuid with a long name full
// of escape sequences, player ids 7, -1, 0 and 200, a second start, a second answer for the
// host's player, and news after the end. The joining side passes up only what can happen in a
// game, counts the rest in a line at most once a second, and logs no control character.
TEST_F(HostilePeerTest, JoinerIgnoresWhatCannotHappen)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase;
    RawServer hostile(port);
    ASSERT_NE(hostile.host, nullptr);
    CCommandStack joiner;
    auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", port, &joiner));
    auto* seen = pushed(joiner, new Probe());
    // The time stands still: the computer player registers but never moves.
    FakeTimer timer;
    timer.now = 1000;
    pushed(joiner, new CCommandAIInput("Joining", "uuid-join", 0, &timer));
    ASSERT_TRUE(runUntil({&joiner}, [&] {
        hostile.service();
        return hostile.peer != nullptr && client->isConnected();
    }));

    auto settle = [&](int frames = 30) {
        for (int i = 0; i < frames; ++i)
        {
            hostile.service();
            joiner.run();
            std::this_thread::sleep_for(2ms);
        }
    };
    // Before the start: news of a game that has not begun.
    hostile.send(CCoinDropped(1, 3));
    hostile.send(CStartGame());
    settle();
    ASSERT_TRUE(runUntil({&joiner}, [&] {
        hostile.service();
        return !hostile.messages.empty();
    }));
    EXPECT_EQ(hostile.messages.back(), "RegisterPlayer(uuid-join,Joining)");

    const std::string longName = std::string("\x1b[2J\nCCommandGameLogic: forged line\r") + std::string(3950, 'N');
    hostile.send(CPlayerRegistered("uuid-host", "Host\x1b[31m", 1));
    hostile.send(CPlayerRegistered("uuid-join", "Joining", 0)); // own id 0
    hostile.send(CPlayerRegistered("uuid-join", "Joining", 200)); // own id 200
    hostile.send(CPlayerRegistered("uuid-join", "Joi\nning\x1b[0m", 2)); // the one real answer
    for (int i = 0; i < 300; ++i)
        hostile.send(CPlayerRegistered("uuid-join", longName, 2));
    hostile.send(CPlayerRegistered("uuid-other", "Other", 2));
    hostile.send(CStartGame());
    hostile.send(CActivePlayer(7));
    hostile.send(CActivePlayer(-1));
    hostile.send(CCoinDropped(7, 3));
    hostile.send(CCoinDropped(-1, 3));
    hostile.send(CCoinDropped(1, 9));
    hostile.send(CColumnHovered(200, 3));
    // Echoes of hovers and clicks over columns the board does not have (255 is "no column",
    // which only a hover may name: the pointer has left the board).
    for (irr::u8 column : {7, 9, 200, 254})
    {
        hostile.send(CColumnHovered(1, column));
        hostile.send(CColumnClicked(1, column));
    }
    hostile.send(CColumnClicked(1, 255));
    hostile.send(CGameFinished(5));
    hostile.send(CCoinDrop(2, 3));
    hostile.send(CActivePlayer(1));
    hostile.send(CColumnHovered(1, 6));
    hostile.send(CColumnClicked(1, 6));
    hostile.send(CColumnHovered(1, 255));
    hostile.send(CCoinDropped(1, 3));
    hostile.send(CGameFinished(1));
    hostile.send(CCoinDropped(2, 4)); // after the end
    hostile.send(CActivePlayer(2));
    hostile.send(CGameFinished(2));
    const std::size_t sent = 4 + 300 + 1 + 1 + 2 + 3 + 1 + 9 + 1 + 1 + 3 + 3 + 3;
    ASSERT_TRUE(runUntil(
        {&joiner},
        [&] {
            hostile.service();
            return client->getIgnoredCount() + seen->up.size() >= sent;
        },
        nullptr, hangLimit(3.0)))
        << client->getIgnoredCount() << " ignored, " << seen->up.size() << " passed";

    EXPECT_EQ(seen->up, (std::vector<std::string>{"PlayerRegistered(uuid-host,Host\x1b[31m,1)",
                                                  "PlayerRegistered(uuid-join,Joi\nning\x1b[0m,2)", "ActivePlayer(1)",
                                                  "ColumnHovered(1,6)", "ColumnClicked(1,6)", "ColumnHovered(1,255)",
                                                  "CoinDropped(1,3)", "GameFinished(1)"}));
    EXPECT_EQ(client->getOwnId(), 2);
    EXPECT_EQ(client->getIgnoredCount(), 1u + sent - 8);

    // Counted, at most one line a second, the last ones too; no forged line, no control character.
    std::this_thread::sleep_for(1100ms);
    settle(2);
    const std::wstring prefix = L"CCommandGameClient: Ignored ";
    EXPECT_EQ(sumAfter(log, prefix), client->getIgnoredCount());
    EXPECT_LE(linesStartingWith(log, prefix), 4u);
    EXPECT_LT(log.lines.size(), 30u);
    EXPECT_TRUE(log.contains(
        L"CCommandAiInput: I got an internal Id 2 after registering (Name=Joi?ning?[0m, uuid=uuid-join/uuid-join)",
        irr::ELL_INFORMATION));
    for (const auto& line : log.lines)
    {
        EXPECT_FALSE(hasControlCharacter(line.text)) << std::string(line.text.begin(), line.text.end());
        EXPECT_NE(line.text.compare(0, 18, L"CCommandGameLogic:"), 0);
    }
}

// A rogue host sends two drops of player 1 in a row, a turn for the player who has just
// moved, and a seventh coin into a full column: the joining side passes up only the drops that
// follow the rules (the players alternate, player 1 first; a column holds six), so its scene
// never draws the others.
TEST_F(HostilePeerTest, JoinerDrawsOnlyDropsThatFollowTheRules)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 11;
    RawServer hostile(port);
    ASSERT_NE(hostile.host, nullptr);
    CCommandStack joiner;
    auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", port, &joiner));
    auto* seen = pushed(joiner, new Probe());
    FakeTimer timer;
    timer.now = 1000;
    pushed(joiner, new CCommandAIInput("Joining", "uuid-join", 0, &timer));
    ASSERT_TRUE(runUntil({&joiner}, [&] {
        hostile.service();
        return hostile.peer != nullptr && client->isConnected();
    }));
    hostile.send(CStartGame());
    ASSERT_TRUE(runUntil({&joiner}, [&] {
        hostile.service();
        return !hostile.messages.empty();
    }));
    hostile.send(CPlayerRegistered("uuid-host", "Host", 1));
    hostile.send(CPlayerRegistered("uuid-join", "Joining", 2));
    hostile.send(CActivePlayer(1));
    hostile.send(CCoinDropped(1, 3));
    hostile.send(CCoinDropped(1, 4)); // player 1 again
    hostile.send(CActivePlayer(1)); // the turn is player 2's
    hostile.send(CActivePlayer(2));
    for (int i = 0; i < 6; ++i)
        hostile.send(CCoinDropped(static_cast<irr::s8>(i % 2 == 0 ? 2 : 1), 0));
    hostile.send(CCoinDropped(2, 0)); // a seventh coin in column 0
    hostile.send(CCoinDropped(2, 5));
    const std::size_t sent = 15;
    ASSERT_TRUE(runUntil({&joiner}, [&] {
        hostile.service();
        return client->getIgnoredCount() + seen->up.size() >= sent;
    }));
    EXPECT_EQ(seen->up,
              (std::vector<std::string>{"PlayerRegistered(uuid-host,Host,1)", "PlayerRegistered(uuid-join,Joining,2)",
                                        "ActivePlayer(1)", "CoinDropped(1,3)", "ActivePlayer(2)", "CoinDropped(2,0)",
                                        "CoinDropped(1,0)", "CoinDropped(2,0)", "CoinDropped(1,0)", "CoinDropped(2,0)",
                                        "CoinDropped(1,0)", "CoinDropped(2,5)"}));
    EXPECT_EQ(client->getIgnoredCount(), 3u);
    std::this_thread::sleep_for(1100ms);
    joiner.run();
    EXPECT_TRUE(log.contains(L"CCommandGameClient: Ignored "));
    EXPECT_TRUE(log.contains(L"drop into a full column"));
}

namespace
{
    // Connects the raw client as the host's opponent: the host's start reaches it, the host's
    // player registers as 1 and the client as 2.
    void joinAsOpponent(Host& host, RawClient& rogue)
    {
        ASSERT_TRUE(runUntil({&host.stack}, [&] {
            rogue.service();
            return rogue.connected && host.waiting->isFinished();
        }));
        ASSERT_TRUE(runUntil({&host.stack}, [&] {
            rogue.service();
            return std::find(rogue.messages.begin(), rogue.messages.end(), "StartGame") != rogue.messages.end();
        }));
        host.player->request(new CRegisterPlayer("uuid-host", "Host"));
        rogue.send(CRegisterPlayer("uuid-rogue", "Rogue"));
        ASSERT_TRUE(runUntil({&host.stack}, [&] {
            rogue.service();
            return host.server->getOpponentId() == 2;
        }));
    }
}

// An opponent that sends a thousand hovers and a hundred clicks at once during its own turn:
// the host takes at most one hover and one click a frame, and drops the rest counted, in a few
// log lines.
TEST_F(HostilePeerTest, OpponentRequestsAreLimitedToOneHoverAndOneClickAFrame)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 1;
    Host host(port);
    RawClient rogue(port);
    joinAsOpponent(host, rogue);
    host.player->request(new CCoinDrop(1, 0));
    ASSERT_EQ(host.logic->getBoard().activePlayer, 2);

    for (int i = 0; i < 1000; ++i)
        rogue.send(CHoverColumn(2, static_cast<irr::u8>(i % 7)));
    for (int i = 0; i < 100; ++i)
        rogue.send(CClickColumn(2, 3));
    int frames = 0;
    ASSERT_TRUE(runUntil({&host.stack}, [&] {
        ++frames;
        rogue.service();
        return host.server->getThrottledCount() + only(host.seen->up, {"ColumnHovered", "ColumnClicked"}).size() >=
               1100;
    }));
    const std::size_t hovers = only(host.seen->up, {"ColumnHovered"}).size();
    const std::size_t clicks = only(host.seen->up, {"ColumnClicked"}).size();
    EXPECT_GE(hovers, 1u);
    EXPECT_LE(hovers, static_cast<std::size_t>(frames));
    EXPECT_LE(clicks, static_cast<std::size_t>(frames));
    EXPECT_EQ(host.server->getThrottledCount(), 1100 - hovers - clicks);
    EXPECT_EQ(host.server->getRefusedCount(), 0u);
    // The referee logged one line per taken request; the rest is in the counted lines.
    EXPECT_EQ(linesStartingWith(log, L"CCommandGameLogic: Player 2 has hovered column"), hovers);
    std::this_thread::sleep_for(1100ms);
    host.stack.run();
    const std::wstring prefix = L"CCommandGameServer: Dropped ";
    EXPECT_EQ(sumAfter(log, prefix), host.server->getThrottledCount());
    EXPECT_LE(linesStartingWith(log, prefix), 3u);

    // Its move is still taken.
    rogue.send(CCoinDrop(2, 6));
    ASSERT_TRUE(runUntil({&host.stack}, [&] {
        rogue.service();
        return host.logic->getBoard().cells[6] == 2;
    }));
}

// The opponent's requests over columns the board does not have are refused by the host, as
// the joiner refuses such echoes: nothing reaches the referee, nothing comes back. A hover of no
// column (255, the pointer has left the board) and the board's own columns pass.
TEST_F(HostilePeerTest, HostRefusesColumnsTheBoardDoesNotHave)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 8;
    Host host(port);
    RawClient rogue(port);
    joinAsOpponent(host, rogue);
    host.player->request(new CCoinDrop(1, 0));
    ASSERT_EQ(host.logic->getBoard().activePlayer, 2);
    // Everything the host sent before (the registrations, the first coin) is in before the count
    // is taken: the host's messages reach the client in the order they were sent.
    ASSERT_TRUE(runUntil({&host.stack}, [&] {
        rogue.service();
        return std::any_of(rogue.messages.begin(), rogue.messages.end(),
                           [](const std::string& m) { return m.rfind("CoinDropped(1,", 0) == 0; });
    }));
    rogue.service(5);
    const std::size_t before = rogue.messages.size();

    struct SCase
    {
        IMessage* request;
        bool passes;
    };
    const SCase cases[] = {
        {new CHoverColumn(2, 7), false},   {new CHoverColumn(2, 9), false},  {new CHoverColumn(2, 200), false},
        {new CHoverColumn(2, 254), false}, {new CClickColumn(2, 7), false},  {new CClickColumn(2, 9), false},
        {new CClickColumn(2, 255), false}, {new CCoinDrop(2, 7), false},     {new CCoinDrop(2, -1), false},
        {new CCoinDrop(2, 127), false},    {new CHoverColumn(2, 255), true}, {new CHoverColumn(2, 3), true},
        {new CClickColumn(2, 3), true},
    };
    std::size_t refused = 0;
    std::vector<std::string> passed;
    for (const SCase& c : cases)
    {
        const std::string request = gametest::describe(c.request);
        SCOPED_TRACE(request);
        rogue.send(*c.request);
        delete c.request;
        // One at a time (the host takes one hover and one click a frame).
        ASSERT_TRUE(runUntil({&host.stack}, [&] {
            rogue.service();
            return host.server->getRefusedCount() + only(host.seen->up, {"ColumnHovered", "ColumnClicked"}).size() >
                   refused + passed.size();
        }));
        if (c.passes)
            passed.push_back(request);
        else
            ++refused;
        EXPECT_EQ(host.server->getRefusedCount(), refused);
    }
    EXPECT_EQ(only(host.seen->up, {"ColumnHovered", "ColumnClicked", "CoinDropped(2"}),
              (std::vector<std::string>{"ColumnHovered(2,255)", "ColumnHovered(2,3)", "ColumnClicked(2,3)"}));
    EXPECT_EQ(host.logic->getBoard().activePlayer, 2);
    EXPECT_EQ(linesStartingWith(log, L"CCommandGameLogic: Player 2 (2) tries invalid column"), 0u);
    // Only the three that passed are echoed back to it.
    ASSERT_TRUE(runUntil({&host.stack}, [&] {
        rogue.service();
        return rogue.messages.size() >= before + 3;
    }));
    EXPECT_EQ(
        std::vector<std::string>(rogue.messages.begin() + static_cast<std::ptrdiff_t>(before), rogue.messages.end()),
        (std::vector<std::string>{"ColumnHovered(2,255)", "ColumnHovered(2,3)", "ColumnClicked(2,3)"}));
    std::this_thread::sleep_for(1100ms);
    host.stack.run();
    EXPECT_TRUE(log.contains(L"CCommandGameServer: Ignored "));
}

// Connections that never register hold no slot. A first client that stays silent: the real
// joiner connects after it and gets the opponent's id all the same, and the silent one is
// disconnected once its time to register has passed (the slot would be free again). Then 32
// silent connections, each from an address of its own (another machine), one after the other:
// from the 29th on the host disconnects the oldest to keep slots free, so a real joiner still
// connects and plays.
TEST_F(HostilePeerTest, SilentConnectionsHoldNoSlot)
{
    using vostrel::command::SNetworkGame;
    using testsupport::RawENetPeer;
    for (const std::size_t silent : {std::size_t(1), SNetworkGame::MaxClients})
    {
        SCOPED_TRACE(std::to_string(silent) + " silent connection(s)");
        const irr::u16 port = testsupport::HostilePeerTestPortBase + (silent == 1 ? 9 : 10);
        FakeTimer timer;
        timer.now = 1000;
        CCommandStack host;
        pushed(host, new CCommandGameLogic());
        pushed(host, new CCommandAIInput("Hosting", "uuid-host", 0, &timer));
        auto* server = pushed(host, new CCommandGameServer(port));
        // With many connections only the free slots are looked at: nobody runs out of time here.
        if (silent > 1)
            server->setRegistrationTime(60000ms);
        pushed(host, new CCommandStartNet("Hosting", port, server, &host, nullptr));

        std::vector<std::unique_ptr<RawENetPeer>> squatters;
        std::size_t made = 0;
        auto addSquatter = [&] {
            const std::string from = "127.0.2." + std::to_string(++made);
            squatters.emplace_back(new RawENetPeer(port, from.c_str()));
            return squatters.back().get();
        };
        auto serviceAll = [&] {
            for (auto& squatter : squatters)
                squatter->service();
        };
        // The host has counted a client once it has sent it the start.
        auto counted = [](const RawENetPeer* squatter) { return squatter->received > 0; };
        const auto since = std::chrono::steady_clock::now();
        if (silent == 1)
        {
            addSquatter();
            ASSERT_TRUE(runUntil(
                {&host},
                [&] {
                    serviceAll();
                    return server->getPeerCount() > 0 && squatters[0]->connected;
                },
                nullptr, hangLimit(2.0)));
        }
        else
        {
            // One at a time, each once the host has counted the one before; a handshake the host
            // let go (the slots run low, and a squatter late with its acknowledgement looks like
            // a peer that left it half open) is replaced, boundedly.
            std::size_t replaced = 0;
            while (server->getDisconnectedCount() < SNetworkGame::FreeSlots && made < 2 * SNetworkGame::MaxClients)
            {
                RawENetPeer* squatter = addSquatter();
                ASSERT_TRUE(runUntil(
                    {&host},
                    [&] {
                        squatter->service();
                        return counted(squatter) || squatter->ended;
                    },
                    nullptr, hangLimit(2.0)))
                    << "squatter " << made << " was neither counted nor let go";
                if (!counted(squatter))
                {
                    squatters.pop_back();
                    ++replaced;
                }
                serviceAll();
            }
            std::cout << replaced << " squatter(s) let go in the handshake and replaced\n";
            EXPECT_EQ(server->getDisconnectedCount(), SNetworkGame::FreeSlots);
            ASSERT_EQ(squatters.size(), SNetworkGame::MaxClients);
            // The host disconnected the four oldest, and only them.
            EXPECT_TRUE(runUntil(
                {&host},
                [&] {
                    serviceAll();
                    return std::all_of(squatters.begin(),
                                       squatters.begin() + static_cast<std::ptrdiff_t>(SNetworkGame::FreeSlots),
                                       [](const std::unique_ptr<RawENetPeer>& s) { return s->ended; });
                },
                nullptr, hangLimit(1.0)));
            for (std::size_t i = 0; i < squatters.size(); ++i)
                EXPECT_EQ(squatters[i]->ended, i < SNetworkGame::FreeSlots) << "squatter " << i;
        }
        EXPECT_LE(server->getPeerCount(), SNetworkGame::MaxClients - SNetworkGame::FreeSlots + 1);

        CCommandStack joiner;
        auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", port, &joiner));
        auto* joinerSeen = pushed(joiner, new Probe());
        pushed(joiner, new CCommandAIInput("Joining", "uuid-join", 0, &timer));
        ASSERT_TRUE(runUntil(
            {&host, &joiner},
            [&] {
                serviceAll();
                // The host's own registration may come in a later packet than the joiner's id.
                return server->getOpponentId() == 2 && client->getOwnId() == 2 &&
                       only(joinerSeen->up, {"PlayerRegistered"}).size() >= 2;
            },
            nullptr, hangLimit(4.0)))
            << server->getPeerCount() << " connected, " << squatters.size() << " squatters";
        EXPECT_EQ(only(joinerSeen->up, {"PlayerRegistered"}),
                  (std::vector<std::string>{"PlayerRegistered(uuid-join,Joining,2)",
                                            "PlayerRegistered(uuid-host,Hosting,1)"}));
        EXPECT_EQ(linesStartingWith(log, L"CCommandGameServer: Ignored "), 0u);

        if (silent == 1)
        {
            // It got in while the silent one was still there.
            EXPECT_TRUE(squatters[0]->connected);
            // The silent one is disconnected at its deadline; the opponent stays.
            ASSERT_TRUE(runUntil(
                {&host, &joiner},
                [&] {
                    serviceAll();
                    return !squatters[0]->connected;
                },
                nullptr, std::chrono::milliseconds(SNetworkGame::RegistrationTimeMs) + hangLimit(2.0)));
            EXPECT_TRUE(squatters[0]->ended);
            const auto held =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
            std::cout << "the silent client held its connection for " << held.count() << " ms\n";
            EXPECT_TRUE(
                log.contains(L"CCommandGameServer: Disconnected 1 client(s) that did not register within 5000 ms.",
                             irr::ELL_WARNING));
        }
        else
        {
            EXPECT_TRUE(log.contains(L"client(s) that had not registered, to keep slots free for a joiner."));
        }
        EXPECT_TRUE(client->isConnected());
        EXPECT_EQ(server->getOpponentId(), 2);
        log.lines.clear();
    }
}

// A client that connects and leaves before it has registered frees the slot: the host waits
// and answers discovery again; the next client becomes the opponent, is sent the start and the
// game so far (the host had moved), and plays the game to its end; a client that comes while
// the slot is taken is told nothing and gets nothing.
TEST_F(HostilePeerTest, OpponentLeavingBeforeTheStartFreesTheSlot)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 2;
    FakeTimer timer;
    timer.now = 1000;
    playtest::BoardWorld world;
    irr::gui::IGUIElement* notice = world.gui->addStaticText(L"Waiting", irr::core::recti(0, 0, 100, 20));
    CCommandStack host;
    auto* logic = pushed(host, new CCommandGameLogic());
    auto* hostSeen = pushed(host, new Probe());
    pushed(host, new CCommandAIInput("Hosting", "uuid-host", 0, &timer));
    auto* server = pushed(host, new CCommandGameServer(port));
    pushed(host, new CCommandStartNet("Hosting", port, server, &host, notice));

    auto waitingStates = [&] {
        std::vector<CCommandStartNet*> found;
        for (ICommand* c : host.getCommands())
            if (auto* w = dynamic_cast<CCommandStartNet*>(c))
                found.push_back(w);
        return found;
    };

    {
        RawClient squatter(port);
        ASSERT_TRUE(runUntil({&host}, [&] {
            squatter.service();
            return std::find(squatter.messages.begin(), squatter.messages.end(), "StartGame") !=
                   squatter.messages.end();
        }));
        ASSERT_TRUE(waitingStates().empty());
        EXPECT_FALSE(notice->isVisible());
        squatter.leave();
    }
    ASSERT_TRUE(runUntil({&host}, [&] { return waitingStates().size() == 1; }));
    EXPECT_TRUE(log.contains(L"CCommandGameServer: the opponent left before the game began; the slot is free again",
                             irr::ELL_WARNING));
    EXPECT_FALSE(server->hasOpponent());
    EXPECT_FALSE(waitingStates()[0]->isFinished());
    EXPECT_TRUE(waitingStates()[0]->isListening());
    EXPECT_TRUE(notice->isVisible());

    // Alone, the host's player makes its first move.
    ASSERT_TRUE(runUntil(
        {&host}, [&] { return !only(hostSeen->up, {"CoinDropped"}).empty(); }, &timer));

    CCommandStack joiner;
    auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", port, &joiner));
    auto* joinerSeen = pushed(joiner, new Probe());
    pushed(joiner, new CCommandAIInput("Joining", "uuid-join", 0, &timer));
    ASSERT_TRUE(runUntil({&host, &joiner}, [&] { return server->getOpponentId() == 2; }));
    EXPECT_TRUE(waitingStates().empty());
    EXPECT_FALSE(notice->isVisible());

    RawClient late(port);
    ASSERT_TRUE(runUntil({&host, &joiner}, [&] {
        late.service();
        return late.connected && server->getPeerCount() == 2;
    }));
    late.send(CCoinDrop(2, 0));

    auto finished = [](const Probe* p) { return !only(p->up, {"GameFinished"}).empty(); };
    ASSERT_TRUE(runUntil(
        {&host, &joiner},
        [&] {
            late.service();
            return finished(hostSeen) && finished(joinerSeen);
        },
        &timer, hangLimit(5.0)))
        << "host saw " << hostSeen->up.size() << " messages, joiner " << joinerSeen->up.size();
    const std::vector<std::string> game = {"CoinDropped", "WinStreak", "GameFinished"};
    EXPECT_EQ(only(joinerSeen->up, game), only(hostSeen->up, game));
    EXPECT_EQ(
        only(joinerSeen->up, {"PlayerRegistered"}),
        (std::vector<std::string>{"PlayerRegistered(uuid-join,Joining,2)", "PlayerRegistered(uuid-host,Hosting,1)"}));
    EXPECT_EQ(client->getIgnoredCount(), 0u);
    EXPECT_EQ(linesStartingWith(log, L"CCommandGameLogic: Let the game begin"), 1u);
    late.service();
    EXPECT_EQ(late.received, 0);
    int coins = 0;
    for (irr::u8 cell : logic->getBoard().cells)
        coins += cell != 0;
    EXPECT_EQ(coins, static_cast<int>(only(hostSeen->up, {"CoinDropped"}).size()));
}

// A record above the cap arrives and is dropped, counted, and the link carries on (ENet's own
// limit would refuse it, stall the sender's reliable channel and drop the link seconds later);
// the host never sends a record above the cap (its player's answer with a 4100-byte uuid: names
// are cut to the name limit, uuids are not).
TEST_F(HostilePeerTest, RecordsAboveTheCapAreDroppedAndNeverSent)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 3;
    Host host(port);
    RawClient rogue(port);
    ASSERT_TRUE(runUntil({&host.stack}, [&] {
        rogue.service();
        return std::find(rogue.messages.begin(), rogue.messages.end(), "StartGame") != rogue.messages.end();
    }));
    // Kept for the opponent: it is sent the game so far once its own registration is answered.
    host.player->request(new CRegisterPlayer(std::string(4100, 'H'), "Hosting"));

    // The uuid carries the bulk: a name is cut to the name limit when the message is made.
    std::vector<irr::u8> big = recordOf(CRegisterPlayer(std::string(SENetLimits::MaxRecordSize, 'B'), "Big"));
    ASSERT_GT(big.size(), SENetLimits::MaxRecordSize);
    rogue.sendBytes(big);
    rogue.send(CRegisterPlayer("uuid-rogue", "Rogue"));
    ASSERT_TRUE(runUntil(
        {&host.stack},
        [&] {
            rogue.service();
            return host.server->getOpponentId() == 2;
        },
        nullptr, hangLimit(1.0)));
    EXPECT_EQ(host.server->getUnsentCount(), 1u);
    EXPECT_EQ(host.server->getDroppedPacketCount(), 1u);
    EXPECT_TRUE(
        log.contains(L"CCommandENetServer: Dropped 1 network packet(s) larger than 4096 bytes.", irr::ELL_WARNING));
    EXPECT_TRUE(
        log.contains(L"CCommandENetServer: Did not send 1 record(s) larger than 4096 bytes.", irr::ELL_WARNING));
    for (const std::string& m : rogue.messages)
        EXPECT_LT(m.size(), 200u) << m.substr(0, 60);

    // Still connected, several seconds later, and the game goes on.
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 20; ++i)
    {
        rogue.service();
        host.stack.run();
    }
    EXPECT_TRUE(rogue.connected);
    EXPECT_EQ(host.server->getPeerCount(), 1u);
}

namespace
{
    // One machine's game scene on a null device, with the game's German texts.
    struct SceneMachine
    {
        explicit SceneMachine(FakeTimer* timer)
            : renderer(new playtest::FakeRenderer(world.smgr)), audio(new playtest::FakeAudio())
        {
            localizer = new vostrel::l10n::CL10n(world.gui, L"English");
            localizer->addLanguage(L"German", std::string(DROZZLE_SOURCE_DIR) + "/data/l10n/german.txt");
            localizer->setLanguage(L"German");
            scene =
                new CCommandGameScene(world.smgr, world.gui, world.driver, renderer, timer, &stack, audio, localizer);
        }
        ~SceneMachine()
        {
            stack.clear();
            stack.run();
            localizer->drop();
            renderer->drop();
            audio->drop();
        }
        // Pushes the scene (after the commands below it).
        void pushScene() { pushed(stack, scene); }
        std::wstring resultText() const { return world.resultLabel->getText(); }
        bool resultShown() const { return world.resultTab->isVisible(); }

        playtest::BoardWorld world;
        playtest::FakeRenderer* renderer;
        playtest::FakeAudio* audio;
        vostrel::l10n::CL10n* localizer;
        CCommandStack stack;
        CCommandGameScene* scene;
    };

    const std::wstring PeerLeftGerman = L"Der andere Spieler hat das Spiel verlassen";
}

// When the other side's connection ends mid-game, each player is told so in the result panel
// (in German here): first the joining program leaves the host, then a host leaves its joiner.
TEST_F(HostilePeerTest, PeerLeavingMidGameIsShownOnTheOtherSide)
{
    for (const bool joinerLeaves : {true, false})
    {
        SCOPED_TRACE(joinerLeaves ? "the joining program leaves" : "the host leaves");
        const irr::u16 port = testsupport::HostilePeerTestPortBase + (joinerLeaves ? 4 : 5);
        FakeTimer timer;
        timer.now = 1000;
        auto host = std::make_unique<SceneMachine>(&timer);
        auto joiner = std::make_unique<SceneMachine>(&timer);
        auto* logic = pushed(host->stack, new CCommandGameLogic());
        host->pushScene();
        auto* hostPlayer = pushed(host->stack, new Probe());
        auto* server = pushed(host->stack, new CCommandGameServer(port));
        pushed(host->stack, new CCommandStartNet("Hosting", port, server, &host->stack, nullptr));
        pushed(joiner->stack, new CCommandGameClient("127.0.0.1", port, &joiner->stack));
        joiner->pushScene();
        auto* joinerPlayer = pushed(joiner->stack, new Probe());

        ASSERT_TRUE(runUntil({&host->stack, &joiner->stack}, [&] { return logic->getBoard().activePlayer == 1; }));
        hostPlayer->request(new CRegisterPlayer("uuid-host", "Host"));
        joinerPlayer->request(new CRegisterPlayer("uuid-join", "Join"));
        ASSERT_TRUE(runUntil({&host->stack, &joiner->stack}, [&] { return server->getOpponentId() == 2; }));
        hostPlayer->request(new CCoinDrop(1, 3));
        ASSERT_TRUE(runUntil(
            {&host->stack, &joiner->stack}, [&] { return joiner->scene->getColumnHeight(3) == 1; }, &timer));
        EXPECT_FALSE(host->resultShown());
        EXPECT_FALSE(joiner->resultShown());

        SceneMachine* stays = joinerLeaves ? host.get() : joiner.get();
        if (joinerLeaves)
            joiner.reset();
        else
            host.reset();
        ASSERT_TRUE(runUntil(
            {&stays->stack}, [&] { return stays->scene->hasPeerLeft(); }, &timer, hangLimit(1.0)));
        EXPECT_TRUE(stays->resultShown());
        EXPECT_EQ(stays->resultText(), PeerLeftGerman);
        EXPECT_TRUE(stays->scene->isGameOver());
        EXPECT_TRUE(log.contains(L"CCommandGameScene: result shown: " + PeerLeftGerman, irr::ELL_INFORMATION));
    }
}

// A joiner whose last handshake step is lost on the way (the host's answer to its connect
// arrives, its acknowledgement does not) believes it is connected, while the host holds the
// connection half open. The host lets it go at its time limit with a disconnect, and the joiner
// is told long before its own time-out (SENetLimits::TimeoutMinimumMs, 15 s) would end it: it
// shows that the other side has left, as for any connection that ends. The same when the
// connection came and went before the joiner's first step (a scene still loading).
TEST_F(HostilePeerTest, AJoinerWhoseHandshakeIsLetGoIsTold)
{
    for (const bool stepping : {true, false})
    {
        SCOPED_TRACE(stepping ? "the joiner steps meanwhile" : "the joiner's first step comes after");
        const irr::u16 port = testsupport::HostilePeerTestPortBase + (stepping ? 12 : 13);
        const irr::u16 relayPort = testsupport::HostilePeerTestPortBase + (stepping ? 112 : 113);
        UdpRelay relay(relayPort, port);
        ASSERT_TRUE(relay.ok);
        // The connect gets through, nothing after it.
        relay.toServer = 1;
        FakeTimer timer;
        timer.now = 1000;
        Host host(port);
        SceneMachine joiner(&timer);
        auto* client = pushed(joiner.stack, new CCommandGameClient("127.0.0.1", relayPort, &joiner.stack));
        joiner.pushScene();
        std::vector<CCommandStack*> running = {&host.stack};
        if (stepping)
        {
            running.push_back(&joiner.stack);
            ASSERT_TRUE(runUntil(
                running, [&] { return client->isConnected(); }, nullptr, hangLimit(1.0)));
        }
        ASSERT_TRUE(runUntil(
            running, [&] { return host.server->getHalfOpenCount() > 0; }, nullptr,
            std::chrono::milliseconds(SENetLimits::HalfOpenLimitMs) + hangLimit(1.0)));
        EXPECT_GT(relay.lost.load(), 0);

        ASSERT_TRUE(runUntil(
            {&joiner.stack}, [&] { return joiner.scene->hasPeerLeft(); }, &timer, hangLimit(1.0)));
        EXPECT_TRUE(joiner.resultShown());
        EXPECT_EQ(joiner.resultText(), PeerLeftGerman);
        EXPECT_TRUE(log.contains(L"CCommandGameClient: the host has left the game", irr::ELL_WARNING));
        EXPECT_FALSE(client->isConnected());
        // The host never had it as a client, and waits on.
        EXPECT_EQ(host.server->getHalfOpenCount(), 1u);
        EXPECT_EQ(host.server->getPeerCount(), 0u);
        EXPECT_FALSE(host.waiting->isFinished());
        log.lines.clear();
    }
}

// A result that arrives after the last coin has landed (a retransmission) shows the result
// panel at once; the usual order shows it when the falling coin lands.
TEST_F(HostilePeerTest, ResultAfterTheLastCoinHasLandedIsShown)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 6;
    FakeTimer timer;
    timer.now = 1000;
    RawServer hostile(port);
    SceneMachine joiner(&timer);
    auto* client = pushed(joiner.stack, new CCommandGameClient("127.0.0.1", port, &joiner.stack));
    joiner.pushScene();
    pushed(joiner.stack, new Probe());
    ASSERT_TRUE(runUntil({&joiner.stack}, [&] {
        hostile.service();
        return hostile.peer != nullptr && client->isConnected();
    }));
    hostile.send(CStartGame());
    hostile.send(CPlayerRegistered("uuid-host", "Host", 1));
    hostile.send(CActivePlayer(1));
    hostile.send(CCoinDropped(1, 3));
    ASSERT_TRUE(runUntil({&joiner.stack}, [&] {
        hostile.service();
        return joiner.scene->getColumnHeight(3) == 1;
    }));
    ASSERT_TRUE(runUntil(
        {&joiner.stack},
        [&] {
            hostile.service();
            return !joiner.scene->isCoinFalling();
        },
        &timer));
    EXPECT_FALSE(joiner.resultShown());
    hostile.send(CGameFinished(1));
    ASSERT_TRUE(runUntil({&joiner.stack}, [&] {
        hostile.service();
        return joiner.scene->isGameOver();
    }));
    EXPECT_TRUE(joiner.resultShown());
    EXPECT_EQ(joiner.resultText(), L"Host gewinnt das Spiel");
}

// A cut of the link of 3.5 s while a move is in flight does not end the game: the move arrives
// once the link is back, and both sides are still connected.
TEST_F(HostilePeerTest, ShortCutWithAMoveInFlightDoesNotEndTheGame)
{
    const irr::u16 port = testsupport::HostilePeerTestPortBase + 7;
    const irr::u16 relayPort = testsupport::HostilePeerTestPortBase + 107;
    UdpRelay relay(relayPort, port);
    ASSERT_TRUE(relay.ok);
    Host host(port);
    CCommandStack joiner;
    auto* client = pushed(joiner, new CCommandGameClient("127.0.0.1", relayPort, &joiner));
    auto* joinerSeen = pushed(joiner, new Probe());
    auto* joinerPlayer = pushed(joiner, new Probe());
    ASSERT_TRUE(runUntil({&host.stack, &joiner},
                         [&] { return host.logic->getBoard().activePlayer == 1 && client->isConnected(); }));
    host.player->request(new CRegisterPlayer("uuid-host", "Host"));
    joinerPlayer->request(new CRegisterPlayer("uuid-join", "Join"));
    ASSERT_TRUE(runUntil({&host.stack, &joiner}, [&] { return host.server->getOpponentId() == 2; }));
    // Some play first, as in a game: hovers back and forth.
    for (int i = 0; i < 30; ++i)
    {
        host.player->request(new CHoverColumn(1, static_cast<irr::u8>(i % 7)));
        runUntil(
            {&host.stack, &joiner}, [] { return false; }, nullptr, 20ms);
    }
    host.player->request(new CCoinDrop(1, 3));
    ASSERT_TRUE(runUntil({&host.stack, &joiner}, [&] { return !only(joinerSeen->up, {"CoinDropped(1,3)"}).empty(); }));

    relay.cut = true;
    joinerPlayer->request(new CCoinDrop(2, 4));
    runUntil(
        {&host.stack, &joiner}, [] { return false; }, nullptr, 3500ms);
    EXPECT_GT(relay.lost.load(), 0);
    relay.cut = false;

    EXPECT_TRUE(runUntil(
        {&host.stack, &joiner}, [&] { return host.logic->getBoard().cells[4] == 2; }, nullptr, hangLimit(4.0)));
    EXPECT_TRUE(client->isConnected());
    EXPECT_FALSE(host.server->hasOpponentLeft());
    EXPECT_EQ(host.server->getPeerCount(), 1u);
}
