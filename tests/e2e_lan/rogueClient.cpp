// A rogue client of the game server: it joins like the game does (waits for the start,
// registers and gets its id), then sends garbage, requests for the host's player, a second
// registration, a start and the host's own kinds of message; a second connection sends moves
// as well. It prints "ATTACKED" and waits until the host has moved, answers with one legal
// move of its own, and prints "ANSWERED" when the host confirms it.
//
// usage: drozzle_rogue_client HOST PORT COLUMN
// Runs only inside a test network namespace (DROZZLE_TEST_NETNS set); every wait is bounded.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <enet/enet.h>
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/EMessageId.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/CSerializerBin.h"
#include "support/loadMargin.h"

using namespace vostrel::messages;

namespace
{
    struct Connection
    {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        bool connected = false;
        std::vector<std::unique_ptr<IMessage>> received;

        bool open(const char* address, irr::u16 port)
        {
            host = enet_host_create(nullptr, 1, 2, 0, 0);
            if (host == nullptr)
                return false;
            ENetAddress target;
            if (enet_address_set_host(&target, address) != 0)
                return false;
            target.port = port;
            peer = enet_host_connect(host, &target, 2, 0);
            return peer != nullptr;
        }
        void close()
        {
            if (host == nullptr)
                return;
            if (connected)
            {
                enet_peer_disconnect_now(peer, 0);
                enet_host_flush(host);
            }
            enet_host_destroy(host);
            host = nullptr;
        }
        void service(CMsgFactory& factory, int waitMs)
        {
            ENetEvent event;
            int result = enet_host_service(host, &event, static_cast<enet_uint32>(waitMs));
            while (result > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    connected = true;
                else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    connected = false;
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    vostrel::serializer::CDeSerializerBin reader(event.packet->data, event.packet->dataLength);
                    if (IMessage* m = factory.createMessage(&reader))
                        received.emplace_back(m);
                    enet_packet_destroy(event.packet);
                }
                result = enet_host_check_events(host, &event);
            }
        }
        void sendBytes(const std::vector<irr::u8>& bytes)
        {
            ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(peer, 0, packet) != 0)
                enet_packet_destroy(packet);
            enet_host_flush(host);
        }
        void send(const IMessage& message)
        {
            vostrel::serializer::CSerializerBin writer;
            message.serialize(&writer);
            sendBytes(std::vector<irr::u8>(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize()));
        }
        // The index of the first received message after `from` that passes the test, or -1.
        template <class Test>
        int find(std::size_t from, Test test) const
        {
            for (std::size_t i = from; i < received.size(); ++i)
                if (test(received[i].get()))
                    return static_cast<int>(i);
            return -1;
        }
    };

    // Services the connections until the condition holds or the time is up: the seconds on a
    // quiet machine times the load margin (DROZZLE_LOAD_MARGIN of the test's environment).
    template <class Condition>
    bool waitFor(std::vector<Connection*> connections, CMsgFactory& factory, Condition condition, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::loadedDeadline(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (Connection* c : connections)
                c->service(factory, 5);
            if (condition())
                return true;
        }
        return false;
    }

    int fail(const char* what)
    {
        std::printf("FAIL %s\n", what);
        std::fflush(stdout);
        return 1;
    }
}

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s HOST PORT COLUMN\n", argv[0]);
        return 2;
    }
    if (std::getenv("DROZZLE_TEST_NETNS") == nullptr)
    {
        std::fprintf(stderr, "refusing to run outside a test network namespace\n");
        return 2;
    }
    const irr::u16 port = static_cast<irr::u16>(std::atoi(argv[2]));
    const irr::s8 column = static_cast<irr::s8>(std::atoi(argv[3]));
    if (enet_initialize() != 0)
        return fail("enet_initialize");
    CMsgFactory factory;
    Connection rogue, second;
    int rc = 0;
    do
    {
        if (!rogue.open(argv[1], port))
        {
            rc = fail("connect");
            break;
        }
        // The host starts the game once a client is connected.
        if (!waitFor(
                {&rogue}, factory,
                [&] { return rogue.find(0, [](IMessage* m) { return m->getMessageId() == StartGame; }) >= 0; }, 20))
        {
            rc = fail("no start from the host");
            break;
        }
        rogue.send(CRegisterPlayer("rogue-uuid", "Rogue"));
        irr::u8 myId = 0;
        if (!waitFor(
                {&rogue}, factory,
                [&] {
                    return rogue.find(0, [&](IMessage* m) {
                        if (m->getMessageId() != PlayerRegistered)
                            return false;
                        auto* r = static_cast<CPlayerRegistered*>(m);
                        if (r->getUuid() == "rogue-uuid")
                            myId = r->getPlayerId();
                        return r->getUuid() == "rogue-uuid";
                    }) >= 0;
                },
                10))
        {
            rc = fail("not registered");
            break;
        }
        std::printf("REGISTERED %d\n", myId);

        // The attacks.
        rogue.sendBytes({0xde, 0xad, 0xbe, 0xef});
        rogue.sendBytes({'m', 's', 'g', 0, 4, 0, 4, 3, 1, 7});
        rogue.sendBytes({'m', 's', 'g', 0, 4, 0x12, 0x34});
        for (irr::s8 c = 0; c < 7; ++c)
            rogue.send(CCoinDrop(1, c));
        rogue.send(CHoverColumn(1, 2));
        rogue.send(CClickColumn(1, 2));
        rogue.send(CPlayerReady(1));
        rogue.send(CRegisterPlayer("rogue-uuid-2", "Rogue again"));
        rogue.send(CStartGame());
        rogue.send(CCoinDropped(1, 0));
        rogue.send(CActivePlayer(2));
        rogue.send(CGameFinished(2));
        rogue.send(CPlayerRegistered("rogue-uuid", "Rogue", 1));
        rogue.send(CCoinDrop(myId, column)); // not its turn: the referee ignores it
        if (!second.open(argv[1], port) || !waitFor(
                                               {&rogue, &second}, factory, [&] { return second.connected; }, 10))
        {
            rc = fail("second connection");
            break;
        }
        second.send(CRegisterPlayer("second-uuid", "Second"));
        second.send(CCoinDrop(1, 0));
        second.send(CCoinDrop(2, 0));
        second.send(CStartGame());
        // A second of service while the host reads the attacks (it decides nothing).
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
             std::chrono::steady_clock::now() < end;)
            for (Connection* c : {&rogue, &second})
                c->service(factory, 5);
        std::printf("ATTACKED\n");
        std::fflush(stdout);

        // The host moves; then our own move is taken.
        const std::size_t before = rogue.received.size();
        if (!waitFor(
                {&rogue, &second}, factory,
                [&] {
                    return rogue.find(before, [](IMessage* m) {
                        return m->getMessageId() == CoinDropped && static_cast<CCoinDropped*>(m)->getPlayerId() == 1;
                    }) >= 0;
                },
                40))
        {
            rc = fail("the host did not move");
            break;
        }
        rogue.send(CCoinDrop(myId, column));
        if (!waitFor(
                {&rogue, &second}, factory,
                [&] {
                    return rogue.find(before, [&](IMessage* m) {
                        return m->getMessageId() == CoinDropped &&
                               static_cast<CCoinDropped*>(m)->getPlayerId() == myId &&
                               static_cast<CCoinDropped*>(m)->getColumn() == column;
                    }) >= 0;
                },
                10))
        {
            rc = fail("our move was not taken");
            break;
        }
        std::printf("ANSWERED\n");
        std::fflush(stdout);
    } while (false);
    second.close();
    rogue.close();
    enet_deinitialize();
    return rc;
}
