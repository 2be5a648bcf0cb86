#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <enet/enet.h>
#include <irrTypes.h>
#include "network/SDiscoveredServer.h"
#include "threads/IThread.h"

namespace vostrel
{
    namespace serializer
    {
        class ISerializerFactory;
    }

    namespace network
    {
        // Broadcasts a discovery request about twice a second and collects the answers. Each
        // (address, game port) is reported once for the life of the thread; at most
        // CDiscoveryProtocol::MaxKnownServers are remembered, later ones are ignored.
        // The socket is non-blocking, so the body always sees the stop request promptly.
        class CDiscoveryClientThread : public threads::IThread
        {
        public:
            // Runs on the main thread. The serialiser factory is borrowed and must outlive the thread.
            CDiscoveryClientThread(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newDiscoveryPort,
                                   const std::string& newGameId);
            ~CDiscoveryClientThread() override;

            // Moves the servers found since the last call into the vector (main thread).
            void takeNewServers(std::vector<SDiscoveredServer>& servers);
            // Takes the number of datagrams dropped as malformed since the last call.
            std::size_t takeDroppedCount() { return dropped.exchange(0); }
            bool hasSocket() const { return socket != ENET_SOCKET_NULL; }

        protected:
            void execute() override;

        private:
            void createSocket();
            void receiveResponses();
            void handleResponse(const irr::u8* data, std::size_t size, const ENetAddress& sender);
            void pause();

            ENetSocket socket;
            serializer::ISerializerFactory* serializerFactory;
            irr::u16 discoveryPort;
            std::string gameId;
            bool enetInitialised;
            std::vector<std::pair<irr::u32, irr::u16>> knownServers;
            std::mutex lock;
            std::vector<SDiscoveredServer> newServers;
            std::atomic<std::size_t> dropped;
        };
    }
}
