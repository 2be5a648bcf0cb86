#pragma once
// Helpers of the network game tests: running stacks until a condition holds, a raw ENet client
// and a raw ENet host that send any bytes they like, and a UDP relay on 127.0.0.1 that can cut
// the link for a while. Everything is bounded in time and stays on the loopback of the test's
// private network namespace.
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include "command/CCommandStack.h"
#include "game/GameTestSupport.h"
#include "game/messages/CMsgFactory.h"
#include "serializer/CDeSerializerBin.h"
#include "serializer/CSerializerBin.h"
#include "support/loadMargin.h"

namespace lantest
{
    using namespace std::chrono_literals;
    using vostrel::command::CCommandStack;
    using vostrel::messages::IMessage;

    template <class T>
    T* pushed(CCommandStack& stack, T* command)
    {
        stack.push(command, true);
        command->drop();
        return command;
    }

    // Runs the stacks (and moves the test timer) until the condition holds; bounded in time: by
    // default 8 s on a quiet machine times the load margin (a wait for an event passes its own
    // limit as testsupport::loadedDeadline; a fixed time with a condition that never holds only
    // watches).
    template <class Condition>
    bool runUntil(std::vector<CCommandStack*> stacks, Condition condition, gametest::FakeTimer* timer = nullptr,
                  std::chrono::steady_clock::duration limit = testsupport::loadedDeadline(8.0))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (CCommandStack* s : stacks)
                s->run();
            if (timer != nullptr)
                timer->now += 200;
            if (condition())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    inline std::vector<std::string> only(const std::vector<std::string>& all, const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> result;
        for (const std::string& m : all)
            for (const std::string& p : prefixes)
                if (m.compare(0, p.size(), p) == 0)
                    result.push_back(m);
        return result;
    }

    inline std::vector<irr::u8> recordOf(const IMessage& message)
    {
        vostrel::serializer::CSerializerBin writer;
        message.serialize(&writer);
        return std::vector<irr::u8>(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
    }

    inline std::string describeRecord(const irr::u8* data, std::size_t size)
    {
        vostrel::serializer::CDeSerializerBin reader(data, size);
        vostrel::messages::CMsgFactory factory;
        std::unique_ptr<IMessage> message(reader.isValid() ? factory.createMessage(&reader) : nullptr);
        return message ? gametest::describe(message.get()) : "undecodable(" + std::to_string(size) + ")";
    }

    // A rogue client speaking ENet itself: sends any bytes it likes on channel 0.
    class RawClient
    {
    public:
        explicit RawClient(irr::u16 port)
        {
            host = enet_host_create(nullptr, 1, 2, 0, 0);
            ENetAddress address;
            enet_address_set_host(&address, "127.0.0.1");
            address.port = port;
            if (host != nullptr)
                peer = enet_host_connect(host, &address, 2, 0);
        }
        ~RawClient() { leave(); }
        // An orderly disconnect, sent at once.
        void leave()
        {
            if (peer != nullptr && connected)
            {
                enet_peer_disconnect_now(peer, 0);
                enet_host_flush(host);
            }
            peer = nullptr;
            connected = false;
            if (host != nullptr)
                enet_host_destroy(host);
            host = nullptr;
        }
        void service(int rounds = 1)
        {
            ENetEvent event;
            for (int i = 0; i < rounds && host != nullptr; ++i)
                while (host != nullptr && enet_host_service(host, &event, 1) > 0)
                {
                    if (event.type == ENET_EVENT_TYPE_CONNECT)
                        connected = true;
                    if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                        connected = false;
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        ++received;
                        messages.push_back(describeRecord(event.packet->data, event.packet->dataLength));
                        enet_packet_destroy(event.packet);
                    }
                }
        }
        void sendBytes(const std::vector<irr::u8>& bytes)
        {
            ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(peer, 0, packet) != 0)
                enet_packet_destroy(packet);
            enet_host_flush(host);
        }
        void send(const IMessage& message) { sendBytes(recordOf(message)); }
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        bool connected = false;
        int received = 0;
        std::vector<std::string> messages;
    };

    // A rogue host speaking ENet itself on 127.0.0.1: takes one client and sends it anything.
    class RawServer
    {
    public:
        explicit RawServer(irr::u16 port)
        {
            ENetAddress address;
            enet_address_set_host(&address, "127.0.0.1");
            address.port = port;
            host = enet_host_create(&address, 4, 2, 0, 0);
        }
        ~RawServer()
        {
            if (host != nullptr)
            {
                if (peer != nullptr)
                    enet_peer_disconnect_now(peer, 0);
                enet_host_flush(host);
                enet_host_destroy(host);
            }
        }
        void service()
        {
            ENetEvent event;
            while (host != nullptr && enet_host_service(host, &event, 1) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    peer = event.peer;
                if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer)
                    peer = nullptr;
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    messages.push_back(describeRecord(event.packet->data, event.packet->dataLength));
                    enet_packet_destroy(event.packet);
                }
            }
        }
        void sendBytes(const std::vector<irr::u8>& bytes)
        {
            if (peer == nullptr)
                return;
            ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(peer, 0, packet) != 0)
                enet_packet_destroy(packet);
            enet_host_flush(host);
        }
        void send(const IMessage& message) { sendBytes(recordOf(message)); }
        // Leaves with an orderly disconnect, sent at once.
        void leave()
        {
            if (peer != nullptr)
                enet_peer_disconnect_now(peer, 0);
            enet_host_flush(host);
            peer = nullptr;
        }
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        std::vector<std::string> messages;
    };

    // Forwards UDP datagrams between a client that sends to 127.0.0.1:listenPort and the
    // server at 127.0.0.1:serverPort; while cut, every datagram in both directions is lost. With
    // toServer set, only that many more of the client's datagrams reach the server (a link that
    // loses what one side sends).
    class UdpRelay
    {
    public:
        UdpRelay(irr::u16 listenPort, irr::u16 serverPort)
        {
            front = socket(AF_INET, SOCK_DGRAM, 0);
            back = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            local.sin_port = htons(listenPort);
            ok = front >= 0 && back >= 0 && bind(front, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
            server = local;
            server.sin_port = htons(serverPort);
            if (ok)
                worker = std::thread([this] { run(); });
        }
        ~UdpRelay()
        {
            stop = true;
            if (worker.joinable())
                worker.join();
            if (front >= 0)
                close(front);
            if (back >= 0)
                close(back);
        }
        std::atomic<bool> cut{false};
        // How many more datagrams of the client are forwarded; -1: all.
        std::atomic<int> toServer{-1};
        std::atomic<int> lost{0};
        bool ok = false;

    private:
        void run()
        {
            char buffer[65536];
            sockaddr_in client{};
            bool haveClient = false;
            // Bounded: the relay stops with its owner, at the latest after two minutes.
            const auto deadline = std::chrono::steady_clock::now() + 120s;
            while (!stop && std::chrono::steady_clock::now() < deadline)
            {
                pollfd fds[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
                if (poll(fds, 2, 5) <= 0)
                    continue;
                if (fds[0].revents & POLLIN)
                {
                    sockaddr_in from{};
                    socklen_t length = sizeof(from);
                    const ssize_t n =
                        recvfrom(front, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
                    if (n > 0)
                    {
                        client = from;
                        haveClient = true;
                        if (cut || toServer == 0)
                            ++lost;
                        else
                        {
                            if (toServer > 0)
                                --toServer;
                            sendto(back, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&server),
                                   sizeof(server));
                        }
                    }
                }
                if (fds[1].revents & POLLIN)
                {
                    const ssize_t n = recv(back, buffer, sizeof(buffer), 0);
                    if (n > 0 && haveClient)
                    {
                        if (cut)
                            ++lost;
                        else
                            sendto(front, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&client),
                                   sizeof(client));
                    }
                }
            }
        }
        int front = -1;
        int back = -1;
        sockaddr_in server{};
        std::atomic<bool> stop{false};
        std::thread worker;
    };
}
