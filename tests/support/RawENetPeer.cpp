/*
 * Drives a single ENet client host from the test thread: the constructor creates a one-peer host
 * and starts a connection. service and serviceOnce pump enet_host_service and route each event
 * through take, which, together with resetWithoutDisconnect, is the only place connected, ended
 * and received change. Sends go out reliable on channel 0 and are flushed at once, so they leave
 * without waiting for the next service. A failure in the constructor leaves host or peer null, and
 * every method checks for that before touching ENet.
 */
#include "support/RawENetPeer.h"
#include "messages/IMessage.h"
#include "serializer/CSerializerBin.h"

namespace testsupport
{
    RawENetPeer::RawENetPeer(irr::u16 port, const char* fromAddress)
    {
        ENetAddress local;
        local.host = ENET_HOST_ANY;
        local.port = 0;
        // A malformed fromAddress returns before any host is made, leaving host null so every
        // later call does nothing.
        if (fromAddress != nullptr && enet_address_set_host_ip(&local, fromAddress) != 0)
            return;
        // One peer and two channels; zero bandwidth limits leave ENet unthrottled. With no
        // fromAddress, no local address is bound.
        host = enet_host_create(fromAddress != nullptr ? &local : nullptr, 1, 2, 0, 0);
        if (host == nullptr)
            return;
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer = enet_host_connect(host, &address, 2, 0);
    }

    RawENetPeer::~RawENetPeer()
    {
        if (host == nullptr)
            return;
        // A graceful disconnect is sent only on an established connection; the flush pushes it out
        // before the host is destroyed.
        if (peer != nullptr && connected)
        {
            enet_peer_disconnect_now(peer, 0);
            enet_host_flush(host);
        }
        enet_host_destroy(host);
    }

    void RawENetPeer::service(int rounds)
    {
        ENetEvent event;
        for (int i = 0; i < rounds && host != nullptr; ++i)
            while (enet_host_service(host, &event, 1) > 0)
                take(event);
    }

    void RawENetPeer::take(const ENetEvent& event)
    {
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
        {
            connected = false;
            ended = true;
        }
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
        {
            ++received;
            // After a receive event the packet belongs to the receiver, so it is destroyed here.
            enet_packet_destroy(event.packet);
        }
    }

    void RawENetPeer::sendBytes(const std::vector<irr::u8>& bytes)
    {
        if (host == nullptr || peer == nullptr)
            return;
        ENetPacket* packet =
            enet_packet_create(bytes.empty() ? nullptr : bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // If the send fails, ENet has not taken the packet, so it is freed here; on success ENet
        // owns it.
        if (enet_peer_send(peer, 0, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(host);
    }

    void RawENetPeer::send(const vostrel::messages::IMessage& message)
    {
        vostrel::serializer::CSerializerBin writer;
        message.serialize(&writer);
        // Copies the serializer's buffer into a vector, so sendBytes gets exactly the record's
        // bytes.
        sendBytes(std::vector<irr::u8>(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize()));
    }
}

namespace testsupport
{
    void RawENetPeer::serviceOnce()
    {
        ENetEvent event;
        if (host != nullptr && enet_host_service(host, &event, 1) > 0)
            take(event);
    }

    void RawENetPeer::setTimeout(enet_uint32 minimumMs, enet_uint32 maximumMs)
    {
        if (peer != nullptr)
            enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, minimumMs, maximumMs);
    }

    void RawENetPeer::resetWithoutDisconnect()
    {
        if (peer != nullptr)
            enet_peer_reset(peer);
        // Clearing peer makes later sends, setTimeout, resent and the destructor's disconnect skip
        // this connection.
        peer = nullptr;
        connected = false;
    }
}
