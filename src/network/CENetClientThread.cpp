/*
 * Runs one ENet client connection on its own thread. The constructor, on the main thread, starts
 * ENet, creates a one-peer host with the shared limits, resolves the server and begins connecting.
 * The body then loops: once connected it sends the queued packet messages, then services the host.
 * It turns connect, disconnect and receive events into atomic flags and output-queue messages for
 * the main thread. The destructor stops and joins the body before touching host or peer.
 */
#include "network/CENetClientThread.h"
#include "helpers/CLoopWake.h"
#include <memory>
#include "helpers/Log.h"
#include "messages/IMessage.h"
#include "network/CNetworkPacketMessage.h"
#include "network/SENetLimits.h"
#include "network/deinitENet.h"
#include "network/initENet.h"

namespace vostrel
{
    namespace network
    {
        CENetClientThread::CENetClientThread(const std::string& newServerHost, irr::u16 newPort)
            : peer(nullptr), serverHost(newServerHost), port(newPort), enetInitialised(false), connected(false),
              ended(false)
        {
            address.host = ENET_HOST_ANY;
            address.port = newPort;

            enetInitialised = initENet(EEU_ENET_THREADS);
            if (!enetInitialised)
                return;

            host.reset(enet_host_create(nullptr, 1, SENetLimits::ChannelCount, 0, 0));
            if (host == nullptr)
            {
                logMessage(L"CCommandENetClient: Failed to create ENet client host.", irr::ELL_ERROR);
                return;
            }
            host->maximumPacketSize = SENetLimits::MaxPacketSize;
            host->maximumWaitingData = SENetLimits::MaxWaitingData;

            // Resolving fills address.host. On failure the host exists but no connection starts,
            // so the body services a host that has no peer.
            if (enet_address_set_host(&address, serverHost.c_str()) != 0)
            {
                logMessage(L"CCommandENetClient: Failed to resolve server address.", irr::ELL_ERROR);
                return;
            }
            address.port = newPort;
            peer = enet_host_connect(host.get(), &address, SENetLimits::ChannelCount, 0);
            // The time-out limits are set on the peer at once, so they also cover a connect that
            // never completes.
            if (peer != nullptr)
                enet_peer_timeout(peer, SENetLimits::TimeoutLimit, SENetLimits::TimeoutMinimumMs,
                                  SENetLimits::TimeoutMaximumMs);
            if (peer == nullptr)
                logMessage(L"CCommandENetClient: No available peers for initiating an ENet connection.",
                           irr::ELL_ERROR);
        }

        CENetClientThread::~CENetClientThread()
        {
            stop();
            join();
            if (host != nullptr)
            {
                if (peer != nullptr)
                {
                    enet_peer_disconnect(peer, 0);
                    // Sends the queued disconnect now; without it the server would only notice
                    // the loss by its time-out.
                    enet_host_flush(host.get());
                    // The peer is only cleared here; enet_host_destroy frees the host's peers when
                    // host.reset runs below.
                    peer = nullptr;
                }
                connected.store(false);
                host.reset();
            }
            // ENet is stopped last, after the host is gone, and only when this object's start
            // succeeded.
            if (enetInitialised)
                deinitENet(EEU_ENET_THREADS);
        }

        void CENetClientThread::execute()
        {
            if (host == nullptr)
                return;
            while (!stopRequested.load())
            {
                // Before the connect event nothing is sent; posted messages wait in the input
                // queue and go out in posting order once connected.
                if (connected.load() && peer != nullptr)
                    sendQueued();

                ENetEvent event;
                // Waits up to ServiceWaitMs for one event, then drains the events already queued
                // without waiting again, so the stop flag is checked after each burst.
                int result = enet_host_service(host.get(), &event, SENetLimits::ServiceWaitMs);
                while (result > 0)
                {
                    handleEvent(event);
                    result = enet_host_check_events(host.get(), &event);
                }
            }
        }

        void CENetClientThread::sendQueued()
        {
            while (true)
            {
                std::unique_ptr<messages::IMessage> message(inputQueue.popMessage());
                if (message == nullptr)
                    return;
                auto* packetMessage = dynamic_cast<CNetworkPacketMessage*>(message.get());
                if (packetMessage == nullptr || packetMessage->getSize() == 0)
                    continue;
                ENetPacket* packet =
                    enet_packet_create(packetMessage->getData(), packetMessage->getSize(), ENET_PACKET_FLAG_RELIABLE);
                if (packet == nullptr)
                    continue;
                // A refused packet (too large, peer gone) stays ours.
                if (enet_peer_send(peer, SENetLimits::Channel, packet) < 0)
                    enet_packet_destroy(packet);
                // Flushing after each packet sends it now rather than at the next service.
                enet_host_flush(host.get());
            }
        }

        void CENetClientThread::handleEvent(const ENetEvent& event)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                peer = event.peer;
                connected.store(true);
                // The command's step looks at the connection: the main loop is woken for it.
                CLoopWake::getInstance().wake();
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                connected.store(false);
                // ended is set and never cleared, and no reconnect follows, so hasEnded stays true
                // for the life of the thread.
                ended.store(true);
                peer = nullptr;
                CLoopWake::getInstance().wake();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.packet != nullptr)
                {
                    // Empty packets, and any longer than MaxPacketSize, are not passed on. Either
                    // way the packet is destroyed below, since a received packet is ours to free.
                    if (event.packet->dataLength > 0 && event.packet->dataLength <= SENetLimits::MaxPacketSize)
                    {
                        CNetworkPacketMessage received(event.packet->data, event.packet->dataLength);
                        outputQueue.postMessage(&received);
                    }
                    enet_packet_destroy(event.packet);
                }
                break;
            default: break;
            }
        }
    }
}
