#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <enet/enet.h>
#include "NetworkTestSupport.h"
#include "support/RawENetPeer.h"
#include "support/describeMessage.h"
#include "command/ICommand.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/EMessageId.h"
#include "messages/IMessageFactory.h"
#include "network/CCommandENetBase.h"
#include "network/CCommandENetClient.h"
#include "network/CCommandENetServer.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerFactoryBin.h"
#include "serializer/IDeSerializer.h"
#include "support/TestPorts.h"
#include "support/loadMargin.h"
#include <iostream>

using namespace std::chrono_literals;
using drozzle_test::CaptureLogger;
using drozzle_test::PrivateNetwork;
using drozzle_test::pollUntil;
using vostrel::command::ICommand;
using vostrel::messages::CCoinDrop;
using vostrel::messages::CMsgFactory;
using vostrel::messages::CRegisterPlayer;
using vostrel::messages::CStartGame;
using vostrel::messages::IMessage;
using vostrel::network::CCommandENetBase;
using vostrel::network::CCommandENetClient;
using vostrel::network::CCommandENetServer;
using vostrel::serializer::CSerializerBin;
using vostrel::serializer::CSerializerFactoryBin;

namespace
{
    using testsupport::describe;

    // Notes every message passing it in either direction.
    struct Recorder : ICommand
    {
        void onMessageFromAbove(IMessage* m) override { down.push_back(describe(m)); }
        void onMessageFromBelow(IMessage* m) override { up.push_back(describe(m)); }
        std::vector<std::string> down, up;
    };

    void link(ICommand* lower, ICommand* upper)
    {
        lower->setUpperCommand(upper);
        upper->setLowerCommand(lower);
    }

    // A server command that notes the peer tag of every message it receives.
    struct TaggingServer : CCommandENetServer
    {
        TaggingServer(irr::u16 newPort, vostrel::messages::IMessageFactory* factory)
            : CCommandENetServer(new CSerializerFactoryBin, newPort, factory, 32)
        {}
        void onMessageFromNetwork(IMessage* m, irr::u32 tag) override
        {
            received.emplace_back(describe(m), tag);
            CCommandENetServer::onMessageFromNetwork(m, tag);
        }
        std::vector<std::pair<std::string, irr::u32>> received;
    };

    std::vector<irr::u8> record(const IMessage& m)
    {
        CSerializerBin writer;
        m.serialize(&writer);
        return std::vector<irr::u8>(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
    }
}

TEST(ENet, ClientMessagesSentBeforeTheConnectionArriveInOrder)
{
    CMsgFactory factory;
    Recorder below, above;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 0, &factory, 32));
    link(&below, server.get());
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 0, &factory));
    link(client.get(), &above);

    above.sendDown(new CRegisterPlayer("uuid-1", "Al"));
    above.sendDown(new CCoinDrop(2, -1));
    above.sendDown(new CStartGame());

    const std::vector<std::string> expected{"RegisterPlayer(uuid-1,Al)", "CoinDrop(2,-1)", "StartGame"};
    EXPECT_TRUE(pollUntil([&] { return below.down.size() >= expected.size(); },
                          [&] {
                              server->step();
                              client->step();
                          }));
    EXPECT_EQ(below.down, expected);
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(server->getPeerCount(), 1u);
    // Received messages go down from the server, not up.
    EXPECT_TRUE(below.up.empty());
    EXPECT_TRUE(above.up.empty());
}

TEST(ENet, ServerMessagesWithoutAClientAreLostAndLaterOnesArrive)
{
    CMsgFactory factory;
    Recorder below, above;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(testsupport::ENetTestPortBase + 1, new CSerializerFactoryBin, &factory, 0));
    link(&below, server.get());

    // The network thread sends what is queued before each look at its socket, so this message
    // has gone (to nobody) before the client below can have connected.
    below.sendUp(new CCoinDrop(1, 1));

    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient("127.0.0.1", testsupport::ENetTestPortBase + 1, new CSerializerFactoryBin, &factory));
    link(client.get(), &above);
    ASSERT_TRUE(pollUntil([&] { return client->isConnected() && server->getPeerCount() == 1; },
                          [&] {
                              server->step();
                              client->step();
                          }));

    below.sendUp(new CCoinDrop(2, 5));
    EXPECT_TRUE(pollUntil([&] { return !above.up.empty(); },
                          [&] {
                              server->step();
                              client->step();
                          }));
    pollUntil([] { return false; },
              [&] {
                  server->step();
                  client->step();
              },
              100ms);
    EXPECT_EQ(above.up, std::vector<std::string>{"CoinDrop(2,5)"});
}

// The disconnect is sent when a side goes away, so the other side notices at once and not
// after ENet's time-out of several seconds.
TEST(ENet, EachSideSeesTheOtherLeaveAtOnce)
{
    CMsgFactory factory;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 2, &factory, 32));
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 2, &factory));
    ASSERT_TRUE(pollUntil([&] { return client->isConnected() && server->getPeerCount() == 1; }, [] {}));

    client.reset();
    EXPECT_TRUE(pollUntil([&] { return server->getPeerCount() == 0; }, [] {}, testsupport::loadedDeadline(2.0)));

    client.reset(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 2, &factory));
    ASSERT_TRUE(pollUntil([&] { return client->isConnected() && server->getPeerCount() == 1; }, [] {}));
    server.reset();
    EXPECT_TRUE(pollUntil([&] { return !client->isConnected(); }, [] {}, testsupport::loadedDeadline(2.0)));
}

TEST(ENet, ClientsAreTaggedInConnectOrderAndCanBeAddressedAlone)
{
    CMsgFactory factory;
    Recorder below, aboveA, aboveB;
    std::unique_ptr<TaggingServer> server(new TaggingServer(testsupport::ENetTestPortBase + 3, &factory));
    link(&below, server.get());
    std::unique_ptr<CCommandENetClient> a(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 3, &factory));
    link(a.get(), &aboveA);
    ASSERT_TRUE(pollUntil([&] { return a->isConnected() && server->getPeerCount() == 1; }, [] {}));
    std::unique_ptr<CCommandENetClient> b(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 3, &factory));
    link(b.get(), &aboveB);
    ASSERT_TRUE(pollUntil([&] { return b->isConnected() && server->getPeerCount() == 2; }, [] {}));
    auto stepAll = [&] {
        server->step();
        a->step();
        b->step();
    };

    aboveB.sendDown(new CCoinDrop(2, 3));
    ASSERT_TRUE(pollUntil([&] { return server->received.size() == 1; }, stepAll));
    aboveA.sendDown(new CCoinDrop(1, 4));
    ASSERT_TRUE(pollUntil([&] { return server->received.size() == 2; }, stepAll));
    EXPECT_EQ(server->received[0], std::make_pair(std::string("CoinDrop(2,3)"), 2u));
    EXPECT_EQ(server->received[1], std::make_pair(std::string("CoinDrop(1,4)"), 1u));
    EXPECT_EQ(below.down, (std::vector<std::string>{"CoinDrop(2,3)", "CoinDrop(1,4)"}));

    // Tag 2 only, an unknown tag nobody, tag 0 everyone.
    CCoinDrop toB(2, 0), toNobody(1, 1), toAll(1, 2);
    server->sendMessage(&toB, 2);
    server->sendMessage(&toNobody, 99);
    server->sendMessage(&toAll, 0);
    ASSERT_TRUE(pollUntil([&] { return aboveA.up.size() == 1 && aboveB.up.size() == 2; }, stepAll));
    pollUntil([] { return false; }, stepAll, 100ms);
    EXPECT_EQ(aboveA.up, std::vector<std::string>{"CoinDrop(1,2)"});
    EXPECT_EQ(aboveB.up, (std::vector<std::string>{"CoinDrop(2,0)", "CoinDrop(1,2)"}));

    // A client that comes back is a new connection with a new tag.
    a.reset(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 3, &factory));
    ASSERT_TRUE(pollUntil([&] { return a->isConnected() && server->getPeerCount() == 2; }, [] {},
                          testsupport::loadedDeadline(2.0)));
    CCoinDrop again(1, 6);
    a->sendMessage(&again);
    ASSERT_TRUE(pollUntil([&] { return server->received.size() == 3; }, stepAll));
    EXPECT_EQ(server->received[2].second, 3u);
}

// A peer that speaks ENet but sends garbage, empty packets, cut records or records beyond the
// packet limit changes nothing: only its well-formed record goes down, the rest is dropped
// with a log line, and the server goes on serving.
TEST(ENet, ServerDropsMalformedAndOversizedPacketsFromARawPeer)
{
    CaptureLogger logger;
    CMsgFactory factory;
    Recorder below;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 4, &factory, 32));
    link(&below, server.get());

    testsupport::RawENetPeer rogue(testsupport::ENetTestPortBase + 4);
    ASSERT_TRUE(pollUntil([&] { return rogue.connected && server->getPeerCount() == 1; }, [&] { rogue.service(); }));

    std::vector<irr::u8> cut = record(CCoinDrop(1, 3));
    cut.pop_back();
    const std::vector<std::vector<irr::u8>> garbage{
        {'h', 'e', 'l', 'l', 'o'},
        {},
        {0x6D, 0x73, 0x67, 0x00},
        {0x6D, 0x73, 0x67, 0x00, 0x04, 0x00, 0x63}, // id 99: no such message
        cut,
    };
    for (const auto& bytes : garbage)
        rogue.sendBytes(bytes);
    rogue.sendBytes(record(CCoinDrop(2, 6)));
    ASSERT_TRUE(pollUntil([&] { return !below.down.empty(); },
                          [&] {
                              rogue.service();
                              server->step();
                          }));
    EXPECT_EQ(below.down, std::vector<std::string>{"CoinDrop(2,6)"});
    EXPECT_EQ(server->getDroppedPacketCount(), 4u); // the empty packet is not even looked at
    // Reported in at most one line a second, so a slow run may need a second line.
    const std::wstring dropped = L"CCommandENetServer: Dropped ";
    EXPECT_TRUE(pollUntil([&] { return logger.sumAfter(dropped) >= 4; },
                          [&] {
                              rogue.service();
                              server->step();
                          },
                          testsupport::loadedDeadline(1.5)));
    EXPECT_EQ(logger.sumAfter(dropped), 4u);
    EXPECT_TRUE(logger.contains(L" network packet(s) that hold no valid message."));

    // A valid record beyond the packet limit never gets through.
    // (The uuid carries the bulk: a name is cut to the name limit when the message is made.)
    rogue.sendBytes(record(CRegisterPlayer(std::string(5000, 'x'), "big")));
    pollUntil([] { return false; },
              [&] {
                  rogue.service();
                  server->step();
              },
              300ms);

    // The server still works for a proper client.
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 4, &factory));
    ASSERT_TRUE(pollUntil([&] { return client->isConnected(); },
                          [&] {
                              rogue.service();
                              server->step();
                          }));
    CStartGame start;
    client->sendMessage(&start);
    EXPECT_TRUE(pollUntil([&] { return below.down.size() >= 2; },
                          [&] {
                              rogue.service();
                              server->step();
                          }));
    EXPECT_EQ(below.down, (std::vector<std::string>{"CoinDrop(2,6)", "StartGame"}));
}

// A record beyond the packet limit is refused by ENet on the sending side; the refused packet
// is freed (the sanitizer build checks for the leak) and later messages still go out.
TEST(ENet, OversizedOutgoingMessageIsRefusedAndTheNextOneSent)
{
    CMsgFactory factory;
    Recorder below;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 5, &factory, 32));
    link(&below, server.get());
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 5, &factory));
    ASSERT_TRUE(pollUntil([&] { return client->isConnected(); }, [] {}));

    // The uuid carries the bulk: a name is cut to the name limit when the message is made.
    CRegisterPlayer big(std::string(5000, 'x'), "big");
    CRegisterPlayer small("small", "Bo");
    client->sendMessage(&big);
    client->sendMessage(&small);
    EXPECT_TRUE(pollUntil([&] { return !below.down.empty(); }, [&] { server->step(); }));
    pollUntil([] { return false; }, [&] { server->step(); }, 100ms);
    EXPECT_EQ(below.down, std::vector<std::string>{"RegisterPlayer(small,Bo)"});
}

TEST(ENet, StartUpFailuresAreLoggedAndLeaveTheCommandHarmless)
{
    CaptureLogger logger;
    CMsgFactory factory;
    std::unique_ptr<CCommandENetServer> first(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 6, &factory, 32));
    ASSERT_TRUE(first->hasHost());
    std::unique_ptr<CCommandENetServer> second(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 6, &factory, 32));
    EXPECT_FALSE(second->hasHost());
    EXPECT_TRUE(logger.contains(L"CCommandENetServer: Failed to create ENet server host."));
    CCoinDrop drop(1, 1);
    second->sendMessage(&drop);
    second->step();
    EXPECT_EQ(second->getPeerCount(), 0u);

    // The first server still takes clients.
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "127.0.0.1", testsupport::ENetTestPortBase + 6, &factory));
    EXPECT_TRUE(pollUntil([&] { return first->getPeerCount() == 1; }, [] {}));
}

TEST(ENet, UnresolvableServerIsLoggedAndNeverConnects)
{
    // A name with spaces is refused by the resolver itself, but should any look-up reach for a
    // name server, it must not leave the machine.
    if (!PrivateNetwork::isolated())
        GTEST_SKIP() << "needs a private network namespace: " << PrivateNetwork::reason();
    CaptureLogger logger;
    CMsgFactory factory;
    std::unique_ptr<CCommandENetClient> client(
        new CCommandENetClient(new CSerializerFactoryBin, "no such host", testsupport::ENetTestPortBase + 7, &factory));
    EXPECT_TRUE(logger.contains(L"CCommandENetClient: Failed to resolve server address."));
    CCoinDrop drop(1, 1);
    client->sendMessage(&drop);
    pollUntil([] { return false; }, [&] { client->step(); }, 100ms);
    EXPECT_FALSE(client->isConnected());
}

namespace
{
    // Reads the first value (a u16) and gives up, so the reader is left past the start.
    struct GreedyFactory : vostrel::messages::IMessageFactory
    {
        explicit GreedyFactory(int* newDestroyed = nullptr) : destroyed(newDestroyed) {}
        ~GreedyFactory() override
        {
            if (destroyed != nullptr)
                ++*destroyed;
        }
        IMessage* createMessage(vostrel::serializer::IDeSerializer* d) override
        {
            ++calls;
            d->readU16();
            return nullptr;
        }
        irr::u32 getMessageCount() const override { return 0; }
        std::string getMessageName(irr::u32) const override { return ""; }
        int calls = 0;
        int* destroyed;
    };
}

TEST(ENet, DecodeOffersEachFactoryAFreshReader)
{
    int destroyed = 0;
    GreedyFactory greedy;
    CMsgFactory factory;
    {
        CCommandENetBase base(new CSerializerFactoryBin,
                              std::vector<vostrel::messages::IMessageFactory*>{&greedy, nullptr, &factory});
        base.addMessageFactory(std::make_unique<GreedyFactory>(&destroyed));
        base.addMessageFactory(std::unique_ptr<vostrel::messages::IMessageFactory>());

        const std::vector<irr::u8> bytes = record(CCoinDrop(2, 4));
        std::unique_ptr<IMessage> decoded(base.decodeMessage(bytes.data(), bytes.size()));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(describe(decoded.get()), "CoinDrop(2,4)");
        EXPECT_EQ(greedy.calls, 1);

        const irr::u8 junk[] = {1, 2, 3, 4, 5};
        EXPECT_EQ(base.decodeMessage(junk, sizeof(junk)), nullptr);
        EXPECT_EQ(base.decodeMessage(nullptr, 4), nullptr);
        EXPECT_EQ(base.decodeMessage(bytes.data(), 0), nullptr);
        // A bad header is refused before any factory is asked.
        EXPECT_EQ(greedy.calls, 1);

        // Without a thread, sending does nothing.
        CCoinDrop drop(1, 1);
        base.sendMessage(&drop);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(ENet, ServerWithoutAClientLimitTakesThirtyTwo)
{
    CMsgFactory factory;
    std::unique_ptr<CCommandENetServer> server(
        new CCommandENetServer(new CSerializerFactoryBin, testsupport::ENetTestPortBase + 8, &factory, 0));
    // Each client on a loopback address of its own, as from machines of their own: more than a
    // few handshakes from one address at once are let go (a flood of half-open connections).
    std::vector<std::unique_ptr<testsupport::RawENetPeer>> peers;
    for (int i = 0; i < 33; ++i)
    {
        const std::string from = "127.0.1." + std::to_string(i + 1);
        peers.emplace_back(new testsupport::RawENetPeer(testsupport::ENetTestPortBase + 8, from.c_str()));
    }
    auto serviceAll = [&] {
        for (auto& peer : peers)
            peer->service();
    };
    EXPECT_TRUE(pollUntil([&] { return server->getPeerCount() == 32; }, serviceAll, testsupport::loadedDeadline(5.0)));
    pollUntil([] { return false; }, serviceAll, 300ms);
    EXPECT_EQ(server->getPeerCount(), 32u);
    int connected = 0;
    for (auto& peer : peers)
        connected += peer->connected ? 1 : 0;
    EXPECT_EQ(connected, 32);
}

// A peer (on 127.0.0.2: another machine) that connects and at once resets its side (no
// disconnect; the last acknowledgement of the handshake is never sent, so the server's side
// stays half open), a thousand times in a row, while a genuine client (on 127.0.0.1) joins once
// the slots are full. The server holds at most a few half-open connections of one address and
// lets the older ones go: the genuine client's first connect gets through, as on a quiet
// network (ENet resends a connect that found no slot, after half a second and later), and the
// rogue's own connects keep succeeding (one may wait for ENet's resend when its port and
// connect id repeat those of a connection the server still holds, which ENet refuses as a
// duplicate).
TEST(ENet, HalfOpenConnectionsDoNotLockJoinersOut)
{
    if (!PrivateNetwork::isolated())
        GTEST_SKIP() << "needs a private network namespace: " << PrivateNetwork::reason();
    const irr::u16 port = testsupport::ENetTestPortBase + 9;
    CaptureLogger logger;
    CMsgFactory factory;
    std::unique_ptr<CCommandENetServer> server(new CCommandENetServer(new CSerializerFactoryBin, port, &factory, 32));
    ASSERT_TRUE(server->hasHost());
    ASSERT_EQ(enet_initialize(), 0);

    constexpr int Cycles = 1000;
    constexpr int GenuineFrom = 32;
    // A handshake on loopback takes a millisecond; the wait of a connect is generous.
    const auto connectWait = testsupport::loadedDeadline(0.5);
    const auto floodEnd = std::chrono::steady_clock::now() + testsupport::loadedDeadline(15.0);
    int cycles = 0, failed = 0;
    std::unique_ptr<testsupport::RawENetPeer> genuine;
    std::chrono::steady_clock::time_point genuineStart;
    double genuineSeconds = -1.0;
    unsigned int genuineResent = 0;
    auto followGenuine = [&] {
        if (genuine == nullptr)
            return;
        genuine->serviceOnce();
        if (genuineSeconds < 0 && genuine->connected)
        {
            genuineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - genuineStart).count();
            genuineResent = genuine->resent();
        }
    };
    for (; cycles < Cycles && std::chrono::steady_clock::now() < floodEnd; ++cycles)
    {
        if (cycles == GenuineFrom)
        {
            genuine.reset(new testsupport::RawENetPeer(port, "127.0.0.1"));
            genuineStart = std::chrono::steady_clock::now();
        }
        testsupport::RawENetPeer rogue(port, "127.0.0.2");
        const auto until = std::chrono::steady_clock::now() + connectWait;
        while (!rogue.connected && std::chrono::steady_clock::now() < until)
        {
            rogue.serviceOnce();
            followGenuine();
        }
        failed += rogue.connected ? 0 : 1;
        rogue.resetWithoutDisconnect();
        server->step();
        followGenuine();
    }
    const bool joinedDuringFlood = genuineSeconds >= 0;
    pollUntil([&] { return genuineSeconds >= 0 && server->getPeerCount() == 1; },
              [&] {
                  followGenuine();
                  server->step();
              },
              testsupport::loadedDeadline(5.0));
    // The rogue's last connections are let go by the server's time rule.
    pollUntil([&] { return server->getHalfOpenCount() >= static_cast<std::size_t>(cycles) - 32; },
              [&] { server->step(); }, testsupport::loadedDeadline(1.1));
    std::cout << "half-open flood: " << cycles << " cycles, " << failed << " rogue connects failed, genuine client "
              << (genuineSeconds >= 0 ? "connected after " + std::to_string(genuineSeconds) + " s" : "not connected")
              << (joinedDuringFlood ? " (during the flood)" : "") << ", its connect resent " << genuineResent
              << " time(s), " << server->getHalfOpenCount() << " half-open connections let go" << std::endl;

    EXPECT_EQ(cycles, Cycles) << "the flood ran out of time";
    EXPECT_TRUE(joinedDuringFlood);
    EXPECT_EQ(genuineResent, 0u);
    EXPECT_LE(failed, Cycles / 200);
    // Every rogue connection went, one way or the other; the server logged it, rate-limited.
    EXPECT_GE(server->getHalfOpenCount(), static_cast<std::size_t>(cycles) - 32);
    EXPECT_TRUE(logger.contains(L"CCommandENetServer: Let go "));
    EXPECT_LT(logger.count(L"CCommandENetServer: Let go "), 40);
    EXPECT_EQ(server->getPeerCount(), 1u);
    genuine.reset();
    server.reset();
    enet_deinitialize();
}
