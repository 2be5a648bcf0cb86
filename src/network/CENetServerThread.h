#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>
#include <enet/enet.h>
#include <irrTypes.h>
#include "threads/IThread.h"

namespace vostrel
{
    namespace network
    {
        // Owns the ENet server host. Packet messages posted to its input queue go to every
        // connected client (peer tag 0) or to the one client with that tag; packets received
        // come out of its output queue as packet messages tagged with their client.
        //
        // A connection that does not complete within SENetLimits::HalfOpenLimitMs is let go, in
        // whatever state ENet holds it, and while fewer than SENetLimits::FreePeerSlots slots
        // are free the oldest such connections are let go at once; so peers that leave their
        // handshakes half open cannot keep a joiner out. The other side is sent a disconnect as
        // it is let go: a client whose last handshake step was lost believes it is connected,
        // and hears of it at once instead of at its own time-out. Connected clients are the
        // command's.
        //
        // Peer tags count the connections from 1 in the order they connected, so tag 1 is the
        // first client that ever connected; a client that reconnects gets a new tag.
        class CENetServerThread : public threads::IThread
        {
        public:
            // The clock the half-open connections are timed by.
            using Clock = std::function<std::chrono::steady_clock::time_point()>;

            // Runs on the main thread; a failure to create the host is logged here. The clock is
            // read by the body, once each time it looks at the half-open connections.
            CENetServerThread(irr::u16 newPort, std::size_t newMaxClients,
                              Clock newClock = &std::chrono::steady_clock::now);
            // Stops and joins the body, disconnects every client (flushed at once) and
            // destroys the host.
            ~CENetServerThread() override;

            std::size_t getPeerCount() const { return peerCount.load(); }
            bool hasHost() const { return host != nullptr; }
            std::size_t getMaxClients() const { return maxClients; }
            // The tags of the clients connected now, in the order they connected (any thread).
            std::vector<irr::u32> getPeerTags() const;
            // Asks the body to drop the client with that tag at once (any thread). The drop is
            // ENet's immediate disconnect: the slot is free again without waiting for the
            // client's acknowledgement, which a hostile client would never send.
            void disconnectPeer(irr::u32 tag);
            // Takes the number of connections let go since the last call because they did not
            // complete in time or to keep slots free (any thread).
            std::size_t takeHalfOpenCount() { return halfOpenLetGo.exchange(0); }

        protected:
            void execute() override;

        private:
            void sendQueued();
            void disconnectRequested();
            void handleEvent(const ENetEvent& event);
            ENetPeer* findPeer(irr::u32 tag) const;
            // Copies the tags of the connected peers for getPeerTags.
            void publishTags();
            // Lets go of the connections that have not completed in time or crowd the free slots.
            void letGoHalfOpen();

            // A connection ENet holds that is not (yet) a connected client, since when.
            struct SHalfOpen
            {
                ENetPeer* peer;
                enet_uint32 connectId;
                std::chrono::steady_clock::time_point since;
            };

            std::unique_ptr<ENetHost, void (*)(ENetHost*)> host{nullptr, &enet_host_destroy};
            ENetAddress address;
            irr::u16 port;
            std::size_t maxClients;
            bool enetInitialised;
            Clock clock;
            std::vector<ENetPeer*> peers;
            irr::u32 nextPeerTag;
            std::atomic<std::size_t> peerCount;
            mutable std::mutex tagLock;
            std::vector<irr::u32> connectedTags;
            std::vector<irr::u32> disconnectTags;
            std::vector<SHalfOpen> halfOpen;
            std::atomic<std::size_t> halfOpenLetGo;
        };
    }
}
