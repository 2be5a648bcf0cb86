/*
 * Runs the host side of networked play. Each constructor starts a CENetServerThread limited to
 * maxClients, hands it to the base and keeps a raw pointer for queries. Messages arriving from
 * below go to the clients through sendMessage. Each step passes what the clients sent to
 * onMessageFromNetwork, which sends it down, and then gathers the connections the thread let go
 * half-open into a rate-limited warning. Once the destructor clears the pointer, every query falls
 * back to zero, an empty list or false, so none touches a thread being stopped.
 */
#include "network/CCommandENetServer.h"
#include "network/CENetServerThread.h"
#include <memory>
#include <utility>

namespace vostrel
{
    namespace network
    {
        CCommandENetServer::CCommandENetServer(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newPort,
                                               messages::IMessageFactory* messageFactory, std::size_t maxClients)
            : CCommandENetBase(newSerializerFactory, messageFactory), port(newPort), serverThread(nullptr)
        {
            // The initialiser list has set port before this runs; maxClients is passed straight on
            // to the thread.
            createThread(maxClients);
        }

        CCommandENetServer::CCommandENetServer(irr::u16 newPort, serializer::ISerializerFactory* newSerializerFactory,
                                               messages::IMessageFactory* messageFactory, std::size_t maxClients)
            : CCommandENetBase(newSerializerFactory, messageFactory), port(newPort), serverThread(nullptr)
        {
            createThread(maxClients);
        }

        CCommandENetServer::CCommandENetServer(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newPort,
                                               const std::vector<messages::IMessageFactory*>& newMessageFactories,
                                               std::size_t maxClients)
            : CCommandENetBase(newSerializerFactory, newMessageFactories), port(newPort), serverThread(nullptr)
        {
            createThread(maxClients);
        }

        CCommandENetServer::~CCommandENetServer()
        {
            // Cleared before stopThread, so queries made during the stop get the fallback answers.
            serverThread = nullptr;
            stopThread();
        }

        void CCommandENetServer::createThread(std::size_t maxClients)
        {
            auto created = std::make_unique<CENetServerThread>(port, maxClients);
            serverThread = created.get();
            startThread(std::move(created));
        }

        void CCommandENetServer::onMessageFromBelow(messages::IMessage* message) { sendMessage(message); }

        void CCommandENetServer::step()
        {
            processReceived(L"CCommandENetServer");
            if (serverThread != nullptr)
                halfOpen.add(serverThread->takeHalfOpenCount());
            // Flushed on every step, even when nothing was added. The lambda builds the text from
            // the count it is handed; for example, 3 gives "Let go 3 connection(s) that did not
            // complete in time".
            halfOpen.flush(
                [](std::size_t count) {
                    return L"CCommandENetServer: Let go " + std::to_wstring(count) +
                           L" connection(s) that did not complete in time";
                },
                irr::ELL_WARNING);
        }

        // The peer tag is ignored here, so a message from any client goes down the same way.
        void CCommandENetServer::onMessageFromNetwork(messages::IMessage* message, irr::u32) { sendDown(message); }

        std::size_t CCommandENetServer::getPeerCount() const
        {
            return serverThread != nullptr ? serverThread->getPeerCount() : 0;
        }

        std::vector<irr::u32> CCommandENetServer::getPeerTags() const
        {
            return serverThread != nullptr ? serverThread->getPeerTags() : std::vector<irr::u32>();
        }

        void CCommandENetServer::disconnectPeer(irr::u32 peerTag)
        {
            if (serverThread != nullptr)
                serverThread->disconnectPeer(peerTag);
        }

        std::size_t CCommandENetServer::getMaxClients() const
        {
            return serverThread != nullptr ? serverThread->getMaxClients() : 0;
        }

        bool CCommandENetServer::hasHost() const { return serverThread != nullptr && serverThread->hasHost(); }
    }
}
