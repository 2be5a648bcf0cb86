/*
 * Runs discovery on its own thread and turns that thread's results into callbacks on the main
 * thread. Each step drains the servers lost and found since the last step and passes the
 * malformed-answer count to a rate-limited report. It then settles any pending confirmation and
 * the search state. confirmServer sets a confirmation with a deadline, and followConfirmation
 * resolves it exactly once, either way. The thread borrows the serialiser factory, so it is joined
 * before the factory is deleted.
 */
#include "network/CCommandDiscoveryClient.h"
#include "helpers/CLoopWake.h"
#include <string>
#include <vector>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "network/CDiscoveryClientThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryClient::CCommandDiscoveryClient(serializer::ISerializerFactory* newSerializerFactory,
                                                         irr::u16 newDiscoveryPort, const std::string& newGameId)
            : serializerFactory(newSerializerFactory), discoveryPort(newDiscoveryPort), gameId(newGameId),
              thread(nullptr), finished(false), confirming(false), confirmStarted(false), searchFailing(false)
        {
            // The thread gets the raw factory pointer while serializerFactory keeps ownership, and
            // it runs from construction on.
            thread = std::make_unique<CDiscoveryClientThread>(newSerializerFactory, newDiscoveryPort, newGameId);
            thread->start();
        }

        CCommandDiscoveryClient::CCommandDiscoveryClient(irr::u16 newDiscoveryPort, const std::string& newGameId,
                                                         serializer::ISerializerFactory* newSerializerFactory)
            : CCommandDiscoveryClient(newSerializerFactory, newDiscoveryPort, newGameId)
        {}

        CCommandDiscoveryClient::~CCommandDiscoveryClient()
        {
            if (thread != nullptr)
            {
                // Joined before reset, so the thread has ended before its object, and then the
                // factory it borrows, are deleted.
                thread->stop();
                thread->join();
                thread.reset();
            }
            serializerFactory.reset();
        }

        void CCommandDiscoveryClient::step()
        {
            if (thread == nullptr)
                return;
            // Losses are reported before finds, so a server that took a lost server's row arrives
            // after that loss.
            std::vector<SDiscoveredServer> lost, found;
            thread->takeChanges(lost, found);
            for (const SDiscoveredServer& server : lost)
                onServerLost(server.address, server.port);
            for (const SDiscoveredServer& server : found)
                onServerFound(server.name, server.address, server.port);

            // The thread's count is moved into dropped, whose flush logs it with the text built
            // here at most once a second.
            thread->getDropped().moveInto(dropped);
            dropped.flush(
                [](std::size_t count) {
                    return L"CCommandDiscoveryClient: Dropped " + std::to_wstring(count) +
                           L" malformed discovery answer(s).";
                },
                irr::ELL_WARNING);
            followConfirmation();
            followSearch();
        }

        void CCommandDiscoveryClient::followSearch()
        {
            bool reached = false;
            std::string why;
            // Without a socket the search counts as failed on every step; otherwise, false from
            // getSearchResult leaves the state as it is.
            if (!thread->hasSocket())
                why = "no socket could be made";
            else if (!thread->getSearchResult(reached, why))
                return; // no search yet
            // Only a change of state logs and calls back: three failing steps give one
            // onSearchFailed, and the first step that reaches a network after them gives one
            // onSearchResumed.
            if (!reached && !searchFailing)
            {
                searchFailing = true;
                logMessage((L"CCommandDiscoveryClient: No network could be searched: " + toWideString(why)).c_str(),
                           irr::ELL_WARNING);
                onSearchFailed(why);
            }
            else if (reached && searchFailing)
            {
                searchFailing = false;
                logMessage(L"CCommandDiscoveryClient: A network can be searched again", irr::ELL_INFORMATION);
                onSearchResumed();
            }
        }

        void CCommandDiscoveryClient::onServerLost(const std::string&, irr::u16) {}

        void CCommandDiscoveryClient::onSearchFailed(const std::string&) {}

        void CCommandDiscoveryClient::onSearchResumed() {}

        void CCommandDiscoveryClient::confirmServer(const std::string& name, const std::string& address, irr::u16 port)
        {
            confirming = true;
            confirmTarget.name = name;
            confirmTarget.address = address;
            confirmTarget.port = port;
            confirmDeadline = std::chrono::steady_clock::now() + ConfirmTime;
            // False without a thread or socket, or when the thread refuses the request; the next
            // step then reports not confirmed without waiting for the deadline.
            confirmStarted = thread != nullptr && thread->hasSocket() && thread->confirm(address, port, name);
        }

        void CCommandDiscoveryClient::followConfirmation()
        {
            if (!confirming)
                return;
            const bool confirmed = confirmStarted && thread != nullptr && thread->isConfirmed();
            // Waits only while started, unconfirmed and before the deadline: asked at t and never
            // answered, it resolves at the first step at or after t plus 3 s.
            if (!confirmed && confirmStarted && std::chrono::steady_clock::now() < confirmDeadline)
            {
                // The thread wakes the loop for an answer; without one, the loop steps again when
                // the time for it is up.
                CLoopWake::getInstance().wakeAt(confirmDeadline);
                return;
            }
            // Cleared, and the target copied, before the callback, so the callback may call
            // confirmServer again without losing its arguments or having the new request reported
            // here.
            confirming = false;
            const SDiscoveredServer server = confirmTarget;
            if (confirmed)
                onServerConfirmed(server.name, server.address, server.port);
            else
                onServerNotConfirmed(server.name, server.address, server.port);
        }

        void CCommandDiscoveryClient::onServerConfirmed(const std::string&, const std::string&, irr::u16) {}

        void CCommandDiscoveryClient::onServerNotConfirmed(const std::string&, const std::string&, irr::u16) {}

        bool CCommandDiscoveryClient::isFinished() { return finished; }

        void CCommandDiscoveryClient::setFinished() { finished = true; }
    }
}
