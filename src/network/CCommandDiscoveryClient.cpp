#include "network/CCommandDiscoveryClient.h"
#include <string>
#include <vector>
#include "helpers/Log.h"
#include "network/CDiscoveryClientThread.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        CCommandDiscoveryClient::CCommandDiscoveryClient(serializer::ISerializerFactory* serializerFactory,
                                                         irr::u16 discoveryPort, const std::string& gameId)
            : serializerFactory(serializerFactory), discoveryPort(discoveryPort), gameId(gameId), thread(nullptr),
              finished(false)
        {
            thread = new CDiscoveryClientThread(serializerFactory, discoveryPort, gameId);
            thread->start();
        }

        CCommandDiscoveryClient::CCommandDiscoveryClient(irr::u16 discoveryPort, const std::string& gameId,
                                                         serializer::ISerializerFactory* serializerFactory)
            : CCommandDiscoveryClient(serializerFactory, discoveryPort, gameId)
        {}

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

            dropped.add(thread->takeDroppedCount());
            dropped.flush(
                [](std::size_t count) {
                    return L"CCommandDiscoveryClient: Dropped " + std::to_wstring(count) +
                           L" malformed discovery answer(s).";
                },
                irr::ELL_WARNING);
        }

        bool CCommandDiscoveryClient::isFinished() { return finished; }

        void CCommandDiscoveryClient::setFinished() { finished = true; }
    }
}
