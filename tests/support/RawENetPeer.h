#pragma once
#include <vector>
#include <enet/enet.h>
#include <irrTypes.h>

namespace vostrel
{
    namespace messages
    {
        class IMessage;
    }
}

namespace testsupport
{
    // A bare ENet client on loopback, driven by the test thread, that sends whatever bytes it is
    // given on channel 0 (a rogue peer for the servers' input checks). ENet must be initialised.
    class RawENetPeer
    {
    public:
        explicit RawENetPeer(irr::u16 port);
        ~RawENetPeer();

        RawENetPeer(const RawENetPeer&) = delete;
        RawENetPeer& operator=(const RawENetPeer&) = delete;

        // Handles the pending events of the given number of rounds (each waits up to 1 ms):
        // connects and disconnects set `connected`, received packets are counted and dropped.
        void service(int rounds = 1);
        // Sends the bytes as one reliable packet and flushes.
        void sendBytes(const std::vector<irr::u8>& bytes);
        // Sends the message's binary record.
        void send(const vostrel::messages::IMessage& message);

        bool connected = false;
        int received = 0;

    private:
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
    };
}
