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
        // (answering address, game port) is reported once for the life of the thread, with the
        // name of its first answer; at most CDiscoveryProtocol::MaxKnownServers are remembered
        // (at most MaxServersPerAddress from one address), later ones are ignored.
        //
        // A server can be confirmed: its address is then also asked directly, every cycle, and
        // the confirmation holds once an answer from that address names the same game port and
        // name.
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

            // Starts confirming a server (main thread): address in dotted decimal, the game port
            // and the name as reported. False when the address is not an IPv4 address.
            bool confirm(const std::string& address, irr::u16 gamePort, const std::string& name);
            // Whether an answer confirmed the server asked for last (main thread).
            bool isConfirmed() const { return confirmed.load(); }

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
            // The server being confirmed (under the lock), and whether it is.
            bool confirming;
            ENetAddress confirmAddress;
            irr::u16 confirmPort;
            std::string confirmName;
            std::atomic<bool> confirmed;
            std::atomic<bool> confirmAsked;
            std::vector<SDiscoveredServer> newServers;
            std::atomic<std::size_t> dropped;
        };
    }
}
