#include "network/CCommandENetClient.h"
#include "network/CENetClientThread.h"

namespace vostrel
{
    namespace network
    {
        CCommandENetClient::CCommandENetClient(serializer::ISerializerFactory* serializerFactory,
                                               const std::string& serverHost, irr::u16 port,
                                               messages::IMessageFactory* messageFactory)
            : CCommandENetBase(serializerFactory, messageFactory), serverHost(serverHost), port(port),
              clientThread(nullptr)
        {
            createThread();
        }

        CCommandENetClient::CCommandENetClient(const std::string& serverHost, irr::u16 port,
                                               serializer::ISerializerFactory* serializerFactory,
                                               messages::IMessageFactory* messageFactory)
            : CCommandENetBase(serializerFactory, messageFactory), serverHost(serverHost), port(port),
              clientThread(nullptr)
        {
            createThread();
        }

        CCommandENetClient::CCommandENetClient(serializer::ISerializerFactory* serializerFactory,
                                               const std::string& serverHost, irr::u16 port,
                                               const std::vector<messages::IMessageFactory*>& messageFactories)
            : CCommandENetBase(serializerFactory, messageFactories), serverHost(serverHost), port(port),
              clientThread(nullptr)
        {
            createThread();
        }

        CCommandENetClient::~CCommandENetClient()
        {
            clientThread = nullptr;
            stopThread();
        }

        void CCommandENetClient::createThread()
        {
            clientThread = new CENetClientThread(serverHost, port);
            startThread(clientThread);
        }

        void CCommandENetClient::onMessageFromAbove(messages::IMessage* message) { sendMessage(message); }

        void CCommandENetClient::step() { processReceived(L"CCommandENetClient"); }

        void CCommandENetClient::onMessageFromNetwork(messages::IMessage* message, irr::u32) { sendUp(message); }

        bool CCommandENetClient::isConnected() const { return clientThread != nullptr && clientThread->isConnected(); }
    }
}
