#include "network/CCommandDiscoveryServer.h"
#include <string>
#include "helpers/Log.h"
#include "network/CDiscoveryServerThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryServer::CCommandDiscoveryServer(serializer::ISerializerFactory* serializerFactory,
                                                         const std::string& serverName, irr::u16 gamePort,
                                                         irr::u16 discoveryPort, const std::string& gameId)
            : serializerFactory(serializerFactory), serverName(serverName), gamePort(gamePort),
              discoveryPort(discoveryPort), gameId(gameId), thread(nullptr), finished(false)
        {
            thread = new CDiscoveryServerThread(serializerFactory, serverName, gamePort, discoveryPort, gameId);
            thread->start();
        }

        CCommandDiscoveryServer::CCommandDiscoveryServer(const std::string& serverName, irr::u16 gamePort,
                                                         serializer::ISerializerFactory* serializerFactory,
                                                         irr::u16 discoveryPort, const std::string& gameId)
            : CCommandDiscoveryServer(serializerFactory, serverName, gamePort, discoveryPort, gameId)
        {}

        CCommandDiscoveryServer::~CCommandDiscoveryServer()
        {
            if (thread != nullptr)
            {
                thread->stop();
                thread->join();
                delete thread;
                thread = nullptr;
            }
            delete serializerFactory;
            serializerFactory = nullptr;
        }

        void CCommandDiscoveryServer::step()
        {
            if (thread == nullptr)
                return;
            dropped.add(thread->takeDroppedCount());
            dropped.flush(
                [](std::size_t count) {
                    return L"CCommandDiscoveryServer: Dropped " + std::to_wstring(count) +
                           L" malformed discovery request(s).";
                },
                irr::ELL_WARNING);
        }

        bool CCommandDiscoveryServer::isFinished() { return finished; }

        void CCommandDiscoveryServer::setFinished() { finished = true; }

        bool CCommandDiscoveryServer::isListening() const { return thread != nullptr && thread->isBound(); }
    }
}
