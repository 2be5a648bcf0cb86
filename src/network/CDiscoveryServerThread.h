#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <enet/enet.h>
#include <irrTypes.h>
#include "network/CDiscoverySocket.h"
#include "network/CDroppedDatagrams.h"
#include "threads/IThread.h"

namespace vostrel
{
    namespace serializer
    {
        class ISerializerFactory;
    }

    namespace network
    {
        // Listens for discovery requests on the discovery port and answers each one for its
        // game id, by unicast to the sender, with the game port and the server name.
        class CDiscoveryServerThread : public threads::IThread
        {
        public:
            // Runs on the main thread; a bind failure is logged here (the thread still runs).
            // The serialiser factory is borrowed and must outlive the thread.
            CDiscoveryServerThread(serializer::ISerializerFactory* newSerializerFactory,
                                   const std::string& newServerName, irr::u16 newGamePort, irr::u16 newDiscoveryPort,
                                   const std::string& newGameId);
            ~CDiscoveryServerThread() override;

            // The datagrams dropped as malformed.
            CDroppedDatagrams& getDropped() { return dropped; }
            bool isBound() const { return socket.isBound(); }

        protected:
            void execute() override;

        private:
            void pause();

            CDiscoverySocket socket;
            serializer::ISerializerFactory* serializerFactory;
            std::string serverName;
            irr::u16 gamePort;
            std::string gameId;
            CDroppedDatagrams dropped;
        };
    }
}
