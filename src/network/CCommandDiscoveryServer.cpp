/*
 * Owns a discovery server thread that answers requests; each step only logs, through a
 * rate-limited report, how many malformed requests the thread dropped. The constructor starts the
 * thread with a raw pointer to the factory it keeps. The destructor stops and joins the thread
 * before deleting that factory.
 */
#include "network/CCommandDiscoveryServer.h"
#include <string>
#include "helpers/Log.h"
#include "network/CDiscoveryServerThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryServer::CCommandDiscoveryServer(serializer::ISerializerFactory* newSerializerFactory,
                                                         const std::string& newServerName, irr::u16 newGamePort,
                                                         irr::u16 newDiscoveryPort, const std::string& newGameId)
            : serializerFactory(newSerializerFactory), serverName(newServerName), gamePort(newGamePort),
              discoveryPort(newDiscoveryPort), gameId(newGameId), finished(false)
        {
            thread = std::make_unique<CDiscoveryServerThread>(newSerializerFactory, newServerName, newGamePort,
                                                              newDiscoveryPort, newGameId);
            thread->start();
        }

        // Same as the first constructor, with the arguments in another order.
        CCommandDiscoveryServer::CCommandDiscoveryServer(const std::string& newServerName, irr::u16 newGamePort,
                                                         serializer::ISerializerFactory* newSerializerFactory,
                                                         irr::u16 newDiscoveryPort, const std::string& newGameId)
            : CCommandDiscoveryServer(newSerializerFactory, newServerName, newGamePort, newDiscoveryPort, newGameId)
        {}

        CCommandDiscoveryServer::~CCommandDiscoveryServer()
        {
            if (thread != nullptr)
            {
                // The thread borrows the factory, so it must have ended before serializerFactory
                // is reset.
                thread->stop();
                thread->join();
                thread.reset();
            }
            serializerFactory.reset();
        }

        void CCommandDiscoveryServer::step()
        {
            if (thread == nullptr)
                return;
            // The thread's count is moved into dropped and added up there; flush logs the total at
            // most once a second.
            thread->getDropped().moveInto(dropped);
            dropped.flush(
                [](std::size_t count) {
                    return L"CCommandDiscoveryServer: Dropped " + std::to_wstring(count) +
                           L" malformed discovery request(s).";
                },
                irr::ELL_WARNING);
        }

        bool CCommandDiscoveryServer::isFinished() { return finished; }

        void CCommandDiscoveryServer::setFinished() { finished = true; }

        // False when the thread is gone or could not bind the discovery port.
        bool CCommandDiscoveryServer::isListening() const { return thread != nullptr && thread->isBound(); }
    }
}
