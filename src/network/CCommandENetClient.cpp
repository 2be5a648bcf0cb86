/*
 * Connects one stack to a game server. Each constructor stores the host and port and at once
 * starts a CENetClientThread, which the base takes ownership of while this class keeps a raw
 * pointer for status queries. Messages from above go out through sendMessage, and each step hands
 * what arrived to onMessageFromNetwork, which sends it up. The status calls look at the thread
 * only while that pointer is set.
 */
#include "network/CCommandENetClient.h"
#include "network/CENetClientThread.h"
#include <memory>
#include <utility>

namespace vostrel
{
    namespace network
    {
        CCommandENetClient::CCommandENetClient(serializer::ISerializerFactory* newSerializerFactory,
                                               const std::string& newServerHost, irr::u16 newPort,
                                               messages::IMessageFactory* messageFactory)
            : CCommandENetBase(newSerializerFactory, messageFactory), serverHost(newServerHost), port(newPort),
              clientThread(nullptr)
        {
            // The initialiser list has already set serverHost and port, which createThread reads
            // to build the thread.
            createThread();
        }

        CCommandENetClient::CCommandENetClient(const std::string& newServerHost, irr::u16 newPort,
                                               serializer::ISerializerFactory* newSerializerFactory,
                                               messages::IMessageFactory* messageFactory)
            : CCommandENetBase(newSerializerFactory, messageFactory), serverHost(newServerHost), port(newPort),
              clientThread(nullptr)
        {
            createThread();
        }

        CCommandENetClient::CCommandENetClient(serializer::ISerializerFactory* newSerializerFactory,
                                               const std::string& newServerHost, irr::u16 newPort,
                                               const std::vector<messages::IMessageFactory*>& newMessageFactories)
            : CCommandENetBase(newSerializerFactory, newMessageFactories), serverHost(newServerHost), port(newPort),
              clientThread(nullptr)
        {
            createThread();
        }

        CCommandENetClient::~CCommandENetClient()
        {
            // Cleared before stopThread, so isConnected and hasEnded answer false instead of
            // reaching into a thread that is being stopped.
            clientThread = nullptr;
            stopThread();
        }

        void CCommandENetClient::createThread()
        {
            auto created = std::make_unique<CENetClientThread>(serverHost, port);
            // The raw pointer is taken before the move, because ownership passes to the base in
            // startThread.
            clientThread = created.get();
            startThread(std::move(created));
        }

        void CCommandENetClient::onMessageFromAbove(messages::IMessage* message) { sendMessage(message); }

        void CCommandENetClient::step() { processReceived(L"CCommandENetClient"); }

        // The peer tag is ignored: a client's only peer is the server.
        void CCommandENetClient::onMessageFromNetwork(messages::IMessage* message, irr::u32) { sendUp(message); }

        bool CCommandENetClient::isConnected() const { return clientThread != nullptr && clientThread->isConnected(); }

        bool CCommandENetClient::hasEnded() const { return clientThread != nullptr && clientThread->hasEnded(); }
    }
}
