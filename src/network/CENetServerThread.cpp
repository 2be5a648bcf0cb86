/*
 * Runs the ENet game server on its own thread. Each round the body carries out disconnects the
 * main thread asked for and sends queued packet messages, to one client by tag or to all. It then
 * services the host and frees half-open slots. Connected peers are kept in peers, each tagged with
 * a nonzero number stored in its data field. The tag list is published under tagLock for the main
 * thread, which can also queue disconnects by tag; received packets leave through the output queue
 * carrying the sender's tag.
 */
#include "network/CENetServerThread.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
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
        namespace
        {
            irr::u32 tagOf(const ENetPeer* peer)
            {
                // The tag is an integer cast into the pointer-sized data field; 0 means the peer
                // has no tag.
                return static_cast<irr::u32>(reinterpret_cast<std::uintptr_t>(peer->data));
            }
        }

        // A maxClients of 0 means SENetLimits::DefaultMaxClients. Tags start at 1 because 0 is the
        // untagged value.
        CENetServerThread::CENetServerThread(irr::u16 newPort, std::size_t newMaxClients, Clock newClock)
            : port(newPort), maxClients(newMaxClients == 0 ? SENetLimits::DefaultMaxClients : newMaxClients),
              enetInitialised(false), clock(std::move(newClock)), nextPeerTag(1), peerCount(0), halfOpenLetGo(0)
        {
            address.host = ENET_HOST_ANY;
            address.port = newPort;

            enetInitialised = initENet(EEU_ENET_THREADS);
            if (!enetInitialised)
                return;

            // The host listens on the port on every address, with one slot per allowed client. If
            // it cannot be created it stays null and the body returns at once.
            host.reset(enet_host_create(&address, maxClients, SENetLimits::ChannelCount, 0, 0));
            if (host == nullptr)
            {
                logMessage(L"CCommandENetServer: Failed to create ENet server host.", irr::ELL_ERROR);
                return;
            }
            host->maximumPacketSize = SENetLimits::MaxPacketSize;
            host->maximumWaitingData = SENetLimits::MaxWaitingData;
        }

        CENetServerThread::~CENetServerThread()
        {
            stop();
            join();
            if (host != nullptr)
            {
                for (ENetPeer* peer : peers)
                    enet_peer_disconnect(peer, 0);
                // Sends the queued disconnects now, so the clients see them at once.
                enet_host_flush(host.get());
                // Clearing and publishing the list leaves getPeerTags empty once the server is
                // gone.
                peers.clear();
                peerCount.store(0);
                publishTags();
                host.reset();
            }
            if (enetInitialised)
                deinitENet(EEU_ENET_THREADS);
        }

        void CENetServerThread::execute()
        {
            if (host == nullptr)
                return;
            while (!stopRequested.load())
            {
                disconnectRequested();
                sendQueued();

                // One service takes what has arrived (ENet reads at most 256 datagrams in one go)
                // and returns; the half-open connections are looked at between two services, so
                // a peer that connects and resets in a loop cannot fill every slot inside one
                // long service. The wait for more traffic comes after.
                ENetEvent event;
                int result = enet_host_service(host.get(), &event, 0);
                // busy is also true for a service error, so neither events nor an error lead to a
                // wait before the next round.
                const bool busy = result != 0;
                while (result > 0)
                {
                    handleEvent(event);
                    result = enet_host_check_events(host.get(), &event);
                }
                letGoHalfOpen();
                if (!busy)
                {
                    // With nothing arrived, the thread waits on the socket for up to ServiceWaitMs
                    // instead of spinning.
                    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                    enet_socket_wait(host->socket, &condition, SENetLimits::ServiceWaitMs);
                }
            }
        }

        void CENetServerThread::letGoHalfOpen()
        {
            const auto now = clock();
            std::vector<SHalfOpen> seen;
            std::size_t occupied = 0;
            // Walks every slot of the host. occupied counts all non-disconnected slots, connected
            // peers as well as half-open ones.
            for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer)
            {
                if (peer->state == ENET_PEER_STATE_DISCONNECTED)
                    continue;
                ++occupied;
                if (std::find(peers.begin(), peers.end(), peer) != peers.end())
                    continue;
                // The same slot with another connect id is a new connection.
                const auto known = std::find_if(halfOpen.begin(), halfOpen.end(), [peer](const SHalfOpen& entry) {
                    return entry.peer == peer && entry.connectId == peer->connectID;
                });
                // A known entry keeps its first-seen time across rounds, while an unknown one
                // starts now, so age is measured from when this function first saw the connection.
                seen.push_back(known != halfOpen.end() ? *known : SHalfOpen{peer, peer->connectID, now});
            }
            // Oldest first: those go first when slots run low.
            std::stable_sort(seen.begin(), seen.end(),
                             [](const SHalfOpen& a, const SHalfOpen& b) { return a.since < b.since; });
            const auto limit = std::chrono::milliseconds(SENetLimits::HalfOpenLimitMs);
            const auto grace = std::chrono::milliseconds(SENetLimits::HandshakeGraceMs);
            // halfOpen is rebuilt below from the kept entries only; entries for slots that are now
            // empty or connected drop out.
            halfOpen.clear();
            std::size_t letGo = 0;
            // Newest first for the count per address: an address's newest connections are kept.
            std::vector<std::pair<enet_uint32, std::size_t>> perAddress;
            std::vector<bool> overShare(seen.size(), false);
            // Walking from the newest, every connection of an address past its first
            // HalfOpenPerAddress is marked. For example, with a share of 2 and three half-open
            // from one host, only the oldest is marked.
            for (std::size_t i = seen.size(); i-- > 0;)
            {
                const enet_uint32 from = seen[i].peer->address.host;
                auto counted = std::find_if(
                    perAddress.begin(), perAddress.end(),
                    [from](const std::pair<enet_uint32, std::size_t>& entry) { return entry.first == from; });
                if (counted == perAddress.end())
                    counted = perAddress.insert(perAddress.end(), std::make_pair(from, std::size_t(0)));
                overShare[i] = ++counted->second > SENetLimits::HalfOpenPerAddress;
            }
            for (std::size_t i = 0; i < seen.size(); ++i)
            {
                const SHalfOpen& entry = seen[i];
                // late means half-open for at least HalfOpenLimitMs. crowding means fewer than
                // FreePeerSlots slots are free and the entry has had its HandshakeGraceMs.
                // occupied drops with each one let go, oldest first, so crowding ends once enough
                // slots are free. For example, with 16 slots, 15 occupied and 3 needed free, the
                // two oldest past their grace go.
                const bool late = now - entry.since >= limit;
                const bool crowding =
                    host->peerCount - occupied < SENetLimits::FreePeerSlots && now - entry.since >= grace;
                if (!late && !overShare[i] && !crowding)
                {
                    halfOpen.push_back(entry);
                    continue;
                }
                // The disconnect is sent at once (unless ENet is ending the connection already) and
                // the peer reset: the slot is free at once, and no event follows.
                entry.peer->data = nullptr;
                enet_peer_disconnect_now(entry.peer, 0);
                --occupied;
                ++letGo;
            }
            // The total is exposed to the main thread through an atomic, so it is bumped once per
            // call rather than once per peer.
            if (letGo > 0)
                halfOpenLetGo.fetch_add(letGo);
        }

        void CENetServerThread::publishTags()
        {
            std::vector<irr::u32> tags;
            // The list is built without the lock and swapped in under it, so readers hold tagLock
            // only briefly and always see a whole list.
            tags.reserve(peers.size());
            for (ENetPeer* peer : peers)
                tags.push_back(tagOf(peer));
            {
                std::lock_guard<std::mutex> guard(tagLock);
                connectedTags.swap(tags);
            }
            // The commands' steps look at the clients: the main loop is woken for them.
            CLoopWake::getInstance().wake();
        }

        std::vector<irr::u32> CENetServerThread::getPeerTags() const
        {
            std::lock_guard<std::mutex> guard(tagLock);
            // Returns a copy, which the caller can use after the lock is released.
            return connectedTags;
        }

        void CENetServerThread::disconnectPeer(irr::u32 tag)
        {
            // Tag 0 never belongs to a client, so it is ignored; a tag already queued is not
            // queued twice.
            if (tag == 0)
                return;
            std::lock_guard<std::mutex> guard(tagLock);
            if (std::find(disconnectTags.begin(), disconnectTags.end(), tag) == disconnectTags.end())
                disconnectTags.push_back(tag);
        }

        void CENetServerThread::disconnectRequested()
        {
            std::vector<irr::u32> tags;
            {
                std::lock_guard<std::mutex> guard(tagLock);
                // Swapping the queue out under the lock lets the main thread queue more while the
                // ENet calls below run without it.
                tags.swap(disconnectTags);
            }
            bool changed = false;
            for (irr::u32 tag : tags)
            {
                ENetPeer* peer = findPeer(tag);
                // A tag whose client has already left finds no peer and is skipped.
                if (peer == nullptr)
                    continue;
                // Resets the peer at once: no disconnect event follows for it.
                enet_peer_disconnect_now(peer, 0);
                peer->data = nullptr;
                // findPeer returns only members of peers, so this find always hits.
                peers.erase(std::find(peers.begin(), peers.end(), peer));
                changed = true;
            }
            if (changed)
            {
                peerCount.store(peers.size());
                publishTags();
            }
        }

        ENetPeer* CENetServerThread::findPeer(irr::u32 tag) const
        {
            for (ENetPeer* peer : peers)
                if (tagOf(peer) == tag)
                    return peer;
            return nullptr;
        }

        void CENetServerThread::sendQueued()
        {
            while (true)
            {
                std::unique_ptr<messages::IMessage> message(inputQueue.popMessage());
                if (message == nullptr)
                    return;
                auto* packetMessage = dynamic_cast<CNetworkPacketMessage*>(message.get());
                // Without a client the message is lost.
                if (packetMessage == nullptr || packetMessage->getSize() == 0 || peers.empty())
                    continue;

                ENetPeer* target = nullptr;
                // Tag 0 means broadcast to every client; a nonzero tag with no matching client
                // drops the message.
                if (packetMessage->getPeerTag() != 0)
                {
                    target = findPeer(packetMessage->getPeerTag());
                    if (target == nullptr)
                        continue;
                }
                ENetPacket* packet =
                    enet_packet_create(packetMessage->getData(), packetMessage->getSize(), ENET_PACKET_FLAG_RELIABLE);
                if (packet == nullptr)
                    continue;
                if (target != nullptr)
                {
                    if (enet_peer_send(target, SENetLimits::Channel, packet) < 0)
                        enet_packet_destroy(packet);
                }
                else
                {
                    // Destroys the packet itself when no peer took it.
                    enet_host_broadcast(host.get(), SENetLimits::Channel, packet);
                }
                // Flushing after each packet sends it now rather than at the next service.
                enet_host_flush(host.get());
            }
        }

        void CENetServerThread::handleEvent(const ENetEvent& event)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                // A connect for a peer that is already listed is ignored, so a peer is never
                // tagged twice.
                if (std::find(peers.begin(), peers.end(), event.peer) == peers.end())
                {
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(nextPeerTag));
                    ++nextPeerTag;
                    // When the counter wraps round, 0 is skipped so every tag stays nonzero.
                    if (nextPeerTag == 0)
                        nextPeerTag = 1;
                    enet_peer_timeout(event.peer, SENetLimits::TimeoutLimit, SENetLimits::TimeoutMinimumMs,
                                      SENetLimits::TimeoutMaximumMs);
                    peers.push_back(event.peer);
                    peerCount.store(peers.size());
                    publishTags();
                }
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
            {
                auto found = std::find(peers.begin(), peers.end(), event.peer);
                if (found != peers.end())
                {
                    peers.erase(found);
                    peerCount.store(peers.size());
                    publishTags();
                }
                // The tag is cleared even for a peer that is not listed, such as one that
                // disconnected while still half-open.
                event.peer->data = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.packet != nullptr)
                {
                    // Only connected clients are heard; ENet has already refused oversized packets.
                    if (event.packet->dataLength > 0 && event.packet->dataLength <= SENetLimits::MaxPacketSize &&
                        std::find(peers.begin(), peers.end(), event.peer) != peers.end())
                    {
                        // The sender's tag travels with the data, so a reply can be addressed to
                        // that client.
                        CNetworkPacketMessage received(event.packet->data, event.packet->dataLength, tagOf(event.peer));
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
