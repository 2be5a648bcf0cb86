#include "network/CCommandDiscoveryClient.h"
#include <sstream>
#include <vector>
#include "helpers/Log.h"
#include "network/CDiscoveryClientThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryClient::CCommandDiscoveryClient(serializer::ISerializerFactory* serializerFactory, irr::u16 discoveryPort,
                                                         const std::string& gameId)
            : serializerFactory(serializerFactory), discoveryPort(discoveryPort), gameId(gameId), thread(nullptr), finished(false),
              droppedUnreported(0), dropReported(false)
        {
            thread = new CDiscoveryClientThread(serializerFactory, discoveryPort, gameId);
            thread->start();
        }

        CCommandDiscoveryClient::CCommandDiscoveryClient(irr::u16 discoveryPort, const std::string& gameId,
                                                         serializer::ISerializerFactory* serializerFactory)
            : CCommandDiscoveryClient(serializerFactory, discoveryPort, gameId)
        {
        }

        CCommandDiscoveryClient::~CCommandDiscoveryClient()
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

        void CCommandDiscoveryClient::step()
        {
            if (thread == nullptr)
                return;
            std::vector<SDiscoveredServer> found;
            thread->takeNewServers(found);
            for (const SDiscoveredServer& server : found)
                onServerFound(server.name, server.address, server.port);

            droppedUnreported += thread->takeDroppedCount();
            if (droppedUnreported == 0)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (dropReported && now - lastDropReport < std::chrono::seconds(1))
                return;
            std::wostringstream text;
            text << L"CCommandDiscoveryClient: Dropped " << droppedUnreported << L" malformed discovery answer(s).";
            logMessage(text.str().c_str(), irr::ELL_WARNING);
            droppedUnreported = 0;
            lastDropReport = now;
            dropReported = true;
        }

        bool CCommandDiscoveryClient::isFinished() { return finished; }

        void CCommandDiscoveryClient::setFinished() { finished = true; }
    }
}
