#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <irrTypes.h>
#include "command/ICommand.h"
#include "helpers/CRateLimitedReport.h"
#include "network/SDiscoveredServer.h"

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
        // on the main thread, once; one that gave up its row in a full list to a server of
        // another address (see CDiscoveredServers) is handed to onServerLost, before that one. When no request can be sent to any network (no interface
        // that can broadcast, no route), the log says why and onSearchFailed is called, once
        // until a request can be sent again (onSearchResumed). Before a server is joined, confirmServer asks its own
        // address again: only an answer from there with the same game port and name confirms it
        // (onServerConfirmed); without one in ConfirmTimeMs, onServerNotConfirmed is called.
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

            // Reports the servers lost and found since the last step, in the order they were found, and
            // logs (at most once a second) how many malformed answers were dropped.
            void step() override;
            bool isFinished() override;

            virtual void onServerFound(const std::string& name, const std::string& address, irr::u16 port) = 0;
            // The server reported found at the address (dotted decimal) and game port is no
            // longer listed; it is not reported again.
            virtual void onServerLost(const std::string& address, irr::u16 port);

            // How long a confirmation waits for the server's answer.
            static constexpr std::chrono::milliseconds ConfirmTime{3000};
            // Starts confirming the server as it was found (name, address, port); a confirmation
            // asked for before is given up. Without a socket or with an address that is not
            // IPv4 dotted decimal, onServerNotConfirmed is called at the next step.
            void confirmServer(const std::string& name, const std::string& address, irr::u16 port);
            bool isConfirming() const { return confirming; }
            // Called by step, once per confirmation asked for.
            virtual void onServerConfirmed(const std::string& name, const std::string& address, irr::u16 port);
            virtual void onServerNotConfirmed(const std::string& name, const std::string& address, irr::u16 port);

            // Called by step when no search could be sent at all (the log says why, once, until a
            // search can be sent again), and when one can be sent again.
            virtual void onSearchFailed(const std::string& why);
            virtual void onSearchResumed();
            // Whether the last search could not be sent anywhere (as seen at the last step).
            bool isSearchFailing() const { return searchFailing; }

            void setFinished();

        protected:
            // The factory outlives the thread, which borrows it (members end in reverse order).
            std::unique_ptr<serializer::ISerializerFactory> serializerFactory;
            irr::u16 discoveryPort;
            std::string gameId;
            std::unique_ptr<CDiscoveryClientThread> thread;
            bool finished;

        private:
            void followConfirmation();
            void followSearch();

            CRateLimitedReport dropped;
            bool confirming;
            bool confirmStarted;
            bool searchFailing;
            SDiscoveredServer confirmTarget;
            std::chrono::steady_clock::time_point confirmDeadline;
        };
    }
}
