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
        // Connects to 127.0.0.1 at the port, from the given loopback address (dotted decimal,
        // for example "127.0.0.2": another machine to the server) or from any.
        explicit RawENetPeer(irr::u16 port, const char* fromAddress = nullptr);
        ~RawENetPeer();

        RawENetPeer(const RawENetPeer&) = delete;
        RawENetPeer& operator=(const RawENetPeer&) = delete;

        // Handles the pending events of the given number of rounds (each waits up to 1 ms):
        // connects and disconnects set `connected` (a disconnect `ended` too), received packets
        // are counted and dropped.
        void service(int rounds = 1);
        // One service of the host (waiting up to 1 ms) and the one event it gives, if any. A
        // connect taken this way leaves ENet's acknowledgement of it queued, not yet sent.
        void serviceOnce();
        // Sends the bytes as one reliable packet and flushes.
        void sendBytes(const std::vector<irr::u8>& bytes);
        // Sends the message's binary record.
        void send(const vostrel::messages::IMessage& message);
        // ENet's time-out of the connection (enet_peer_timeout): how long this side waits for the
        // server's acknowledgements before it gives the connection up itself.
        void setTimeout(enet_uint32 minimumMs, enet_uint32 maximumMs);
        // Forgets the connection on this side only (ENet's reset: nothing is sent, not even the
        // acknowledgements still queued), as a peer that vanishes or leaves its handshake half
        // open does.
        void resetWithoutDisconnect();

        // Reliable commands ENet has sent again for want of an acknowledgement (a connect
        // counts once each time it is resent).
        unsigned int resent() const { return peer != nullptr ? peer->packetsLost : 0; }

        bool connected = false;
        // Whether a disconnect event came: the server's disconnect, or this side's time-out.
        bool ended = false;
        int received = 0;

    private:
        // Notes a connect or disconnect, counts and drops a received packet.
        void take(const ENetEvent& event);
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
    };
}
