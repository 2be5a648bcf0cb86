#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <irrTypes.h>
#include "command/ICommand.h"
#include "helpers/CRateLimitedReport.h"

namespace vostrel
{
    namespace serializer
    {
        class ISerializerFactory;
    }

    namespace network
    {
        class CDiscoveryServerThread;

        // Answers the discovery requests for its game id with its game port and name.
        class CCommandDiscoveryServer : public command::ICommand
        {
        public:
            // Takes over the serialiser factory.
            CCommandDiscoveryServer(serializer::ISerializerFactory* newSerializerFactory,
                                    const std::string& newServerName, irr::u16 newGamePort, irr::u16 newDiscoveryPort,
                                    const std::string& newGameId);
            CCommandDiscoveryServer(const std::string& newServerName, irr::u16 newGamePort,
                                    serializer::ISerializerFactory* newSerializerFactory, irr::u16 newDiscoveryPort,
                                    const std::string& newGameId);
            ~CCommandDiscoveryServer() override;

            // Logs (at most once a second) how many malformed requests were dropped. A subclass
            // calls it first in its own step.
            void step() override;
            bool isFinished() override;

            void setFinished();
            // Whether the discovery port could be bound.
            bool isListening() const;

        protected:
            // The factory outlives the thread, which borrows it (members end in reverse order).
            std::unique_ptr<serializer::ISerializerFactory> serializerFactory;
            std::string serverName;
            irr::u16 gamePort;
            irr::u16 discoveryPort;
            std::string gameId;
            std::unique_ptr<CDiscoveryServerThread> thread;
            bool finished;

        private:
            CRateLimitedReport dropped;
        };
    }
}
