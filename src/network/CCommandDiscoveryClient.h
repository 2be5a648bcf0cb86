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
        class CDiscoveryClientThread;

        // Looks for servers on the local network; each server found is handed to onServerFound
        // on the main thread, once.
        class CCommandDiscoveryClient : public command::ICommand
        {
        public:
            // Takes over the serialiser factory.
            CCommandDiscoveryClient(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newDiscoveryPort,
                                    const std::string& newGameId);
            CCommandDiscoveryClient(irr::u16 newDiscoveryPort, const std::string& newGameId,
                                    serializer::ISerializerFactory* newSerializerFactory);
            // Stops and joins the thread (within about 50 ms), then deletes the factory.
            ~CCommandDiscoveryClient() override;

            // Reports the servers found since the last step, in the order they were found, and
            // logs (at most once a second) how many malformed answers were dropped.
            void step() override;
            bool isFinished() override;

            virtual void onServerFound(const std::string& name, const std::string& address, irr::u16 port) = 0;

            void setFinished();

        protected:
            // The factory outlives the thread, which borrows it (members end in reverse order).
            std::unique_ptr<serializer::ISerializerFactory> serializerFactory;
            irr::u16 discoveryPort;
            std::string gameId;
            std::unique_ptr<CDiscoveryClientThread> thread;
            bool finished;

        private:
            CRateLimitedReport dropped;
        };
    }
}
