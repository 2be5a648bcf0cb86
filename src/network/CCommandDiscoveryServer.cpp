#include "network/CCommandDiscoveryServer.h"
#include <sstream>
#include "helpers/Log.h"
#include "network/CDiscoveryServerThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryServer::CCommandDiscoveryServer(serializer::ISerializerFactory* serializerFactory, const std::string& serverName,
                                                         irr::u16 gamePort, irr::u16 discoveryPort, const std::string& gameId)
            : serializerFactory(serializerFactory), serverName(serverName), gamePort(gamePort), discoveryPort(discoveryPort), gameId(gameId),
              thread(nullptr), finished(false), droppedUnreported(0), dropReported(false)
        {
            thread = new CDiscoveryServerThread(serializerFactory, serverName, gamePort, discoveryPort, gameId);
            thread->start();
        }

        CCommandDiscoveryServer::CCommandDiscoveryServer(const std::string& serverName, irr::u16 gamePort,
                                                         serializer::ISerializerFactory* serializerFactory, irr::u16 discoveryPort,
                                                         const std::string& gameId)
            : CCommandDiscoveryServer(serializerFactory, serverName, gamePort, discoveryPort, gameId)
        {
        }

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
            droppedUnreported += thread->takeDroppedCount();
            if (droppedUnreported == 0)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (dropReported && now - lastDropReport < std::chrono::seconds(1))
                return;
            std::wostringstream text;
            text << L"CCommandDiscoveryServer: Dropped " << droppedUnreported << L" malformed discovery request(s).";
            logMessage(text.str().c_str(), irr::ELL_WARNING);
            droppedUnreported = 0;
            lastDropReport = now;
            dropReported = true;
        }

        bool CCommandDiscoveryServer::isFinished() { return finished; }

        void CCommandDiscoveryServer::setFinished() { finished = true; }

        bool CCommandDiscoveryServer::isListening() const { return thread != nullptr && thread->isBound(); }
    }
}
