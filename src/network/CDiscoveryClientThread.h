#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>
#include <enet/enet.h>
#include <irrTypes.h>
#include "network/CDiscoveredServers.h"
#include "network/CDiscoverySocket.h"
#include "network/CDroppedDatagrams.h"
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
        // Sends a discovery request about twice a second, to 255.255.255.255 and to the
        // broadcast address of every interface that is up and can broadcast (without a default
        // route the system refuses 255.255.255.255, but a network's own broadcast address still
        // reaches it), and collects the answers. Each (answering address, game port) is
        // reported once for the life of the thread, with the name of its first answer, within
        // the limits of CDiscoveredServers.
        //
        // The socket is read throughout the pause between two searches, so the answers to each
        // search are taken as they come, and a flood of answers is read away instead of filling
        // the system's buffer before the host's answer arrives.
        //
        // A server can be confirmed: its address is then also asked directly, every cycle, and
        // the confirmation holds once an answer from that address names the same game port and
        // name.
        // The socket is non-blocking, so the body always sees the stop request promptly.
        class CDiscoveryClientThread : public threads::IThread
        {
        public:
            // How long one search lasts (its answers are read until the next request).
            static constexpr std::chrono::milliseconds SearchTime{500};

            // Runs on the main thread. The serialiser factory is borrowed and must outlive the thread.
            CDiscoveryClientThread(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newDiscoveryPort,
                                   const std::string& newGameId);
            ~CDiscoveryClientThread() override;

            // Moves the servers lost and those found since the last call into the vectors (main
            // thread): the lost leave the list before the found join it. A server found and lost
            // between two calls is in neither.
            void takeChanges(std::vector<SDiscoveredServer>& lost, std::vector<SDiscoveredServer>& found);
            // The datagrams dropped as malformed.
            CDroppedDatagrams& getDropped() { return dropped; }
            bool hasSocket() const { return socket.isOpen(); }

            // How the last search went (any thread): false before the first one. `reached`
            // says whether at least one request could be sent; when none could, `why` says why.
            bool getSearchResult(bool& reached, std::string& why) const;

            // Starts confirming a server (main thread): address in dotted decimal, the game port
            // and the name as reported. False when the address is not an IPv4 address.
            bool confirm(const std::string& address, irr::u16 gamePort, const std::string& name);
            // Whether an answer confirmed the server asked for last (main thread).
            bool isConfirmed() const { return confirmed.load(); }

        protected:
            void execute() override;

        private:
            // Sends the request to every broadcast address; notes the result.
            void sendRequests(const std::vector<irr::u8>& request);
            // Reads the socket until the time, a stop or a confirmation asked for.
            void receiveUntil(std::chrono::steady_clock::time_point end);
            // Reads what the socket holds, at most `budget` datagrams; false once it is empty.
            bool receiveSome(int budget);
            void handleResponse(const irr::u8* data, std::size_t size, const ENetAddress& sender);
            // Under the lock: the server (address in dotted decimal, game port) left the list.
            void giveUp(const std::string& address, irr::u16 gamePort);

            CDiscoverySocket socket;
            serializer::ISerializerFactory* serializerFactory;
            irr::u16 discoveryPort;
            std::string gameId;
            CDiscoveredServers knownServers;
            mutable std::mutex lock;
            // The server being confirmed (under the lock), and whether it is.
            bool confirming;
            ENetAddress confirmAddress;
            irr::u16 confirmPort;
            std::string confirmName;
            std::atomic<bool> confirmed;
            std::atomic<bool> confirmAsked;
            // Under the lock: the servers found and lost since the main thread took them.
            std::vector<SDiscoveredServer> newServers;
            std::vector<SDiscoveredServer> lostServers;
            CDroppedDatagrams dropped;
            // The last search's result (under the lock).
            bool searched;
            bool searchReached;
            std::string searchFailure;
        };
    }
}
