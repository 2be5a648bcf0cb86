#include "network/CCommandENetServer.h"
#include "network/CENetServerThread.h"

namespace vostrel
{
    namespace network
    {
        CCommandENetServer::CCommandENetServer(serializer::ISerializerFactory* serializerFactory, irr::u16 port,
                                               messages::IMessageFactory* messageFactory, std::size_t maxClients)
            : CCommandENetBase(serializerFactory, messageFactory), port(port), serverThread(nullptr)
        {
            createThread(maxClients);
        }

        CCommandENetServer::CCommandENetServer(irr::u16 port, serializer::ISerializerFactory* serializerFactory,
                                               messages::IMessageFactory* messageFactory, std::size_t maxClients)
            : CCommandENetBase(serializerFactory, messageFactory), port(port), serverThread(nullptr)
        {
            createThread(maxClients);
        }

        CCommandENetServer::CCommandENetServer(serializer::ISerializerFactory* serializerFactory, irr::u16 port,
                                               const std::vector<messages::IMessageFactory*>& messageFactories,
                                               std::size_t maxClients)
            : CCommandENetBase(serializerFactory, messageFactories), port(port), serverThread(nullptr)
        {
            createThread(maxClients);
        }

        CCommandENetServer::~CCommandENetServer()
        {
            serverThread = nullptr;
            stopThread();
        }

        void CCommandENetServer::createThread(std::size_t maxClients)
        {
            serverThread = new CENetServerThread(port, maxClients);
            startThread(serverThread);
        }

        void CCommandENetServer::onMessageFromBelow(messages::IMessage* message) { sendMessage(message); }

        void CCommandENetServer::step() { processReceived(L"CCommandENetServer"); }

        void CCommandENetServer::onMessageFromNetwork(messages::IMessage* message, irr::u32) { sendDown(message); }

        std::size_t CCommandENetServer::getPeerCount() const
        {
            return serverThread != nullptr ? serverThread->getPeerCount() : 0;
        }

        std::vector<irr::u32> CCommandENetServer::getPeerTags() const
        {
            return serverThread != nullptr ? serverThread->getPeerTags() : std::vector<irr::u32>();
        }

        bool CCommandENetServer::hasHost() const { return serverThread != nullptr && serverThread->hasHost(); }
    }
}
