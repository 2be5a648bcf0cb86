#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <enet/enet.h>
#include <irrTypes.h>
#include "threads/IThread.h"

namespace vostrel
{
    namespace network
    {
        // Owns the ENet client host and its one connection to the server. Packet messages posted
        // to its input queue go to the server (once connected, in posting order); packets from
        // the server come out of its output queue as packet messages. Never reconnects.
        class CENetClientThread : public threads::IThread
        {
        public:
            // Runs on the main thread: creates the host, resolves the address and starts the
            // connection; failures are logged here and leave the thread without a host.
            CENetClientThread(const std::string& newServerHost, irr::u16 newPort);
            // Stops and joins the body, disconnects (the disconnect is flushed at once, so the
            // server sees it without waiting for a time-out) and destroys the host.
            ~CENetClientThread() override;

            bool isConnected() const { return connected.load(); }
            // Whether the connection has ended: the server's disconnect, or ENet's time-out (of a
            // connection or of a connect that never completed). It stays ended.
            bool hasEnded() const { return ended.load(); }
            bool hasHost() const { return host != nullptr; }

        protected:
            void execute() override;

        private:
            void sendQueued();
            void handleEvent(const ENetEvent& event);

            std::unique_ptr<ENetHost, void (*)(ENetHost*)> host{nullptr, &enet_host_destroy};
            // The connection inside the host (the host frees it).
            ENetPeer* peer;
            ENetAddress address;
            std::string serverHost;
            irr::u16 port;
            bool enetInitialised;
            std::atomic<bool> connected;
            std::atomic<bool> ended;
        };
    }
}
