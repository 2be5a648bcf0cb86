#pragma once
#include <cstddef>
#include <vector>
#include <irrTypes.h>
#include "helpers/CRateLimitedReport.h"
#include "network/CCommandENetBase.h"

namespace vostrel
{
    namespace network
    {
        class CENetServerThread;

        // Sits in the host's stack above the referee: every message travelling up through it
        // goes to the clients, and every message from a client is sent down.
        class CCommandENetServer : public CCommandENetBase
        {
        public:
            // 0 maximum clients means 32.
            CCommandENetServer(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newPort,
                               messages::IMessageFactory* messageFactory, std::size_t maxClients);
            CCommandENetServer(irr::u16 newPort, serializer::ISerializerFactory* newSerializerFactory,
                               messages::IMessageFactory* messageFactory, std::size_t maxClients);
            CCommandENetServer(serializer::ISerializerFactory* newSerializerFactory, irr::u16 newPort,
                               const std::vector<messages::IMessageFactory*>& newMessageFactories,
                               std::size_t maxClients);
            ~CCommandENetServer() override;

            void onMessageFromBelow(messages::IMessage* message) override;
            void step() override;

            std::size_t getPeerCount() const;
            // The tags of the clients connected now, in the order they connected.
            std::vector<irr::u32> getPeerTags() const;
            // Whether the ENet host could be created (the port was free).
            bool hasHost() const;
            // Drops the client with that tag at once (done by the network thread soon after).
            void disconnectPeer(irr::u32 peerTag);
            // The most clients connected at once.
            std::size_t getMaxClients() const;
            // Connections let go because they did not complete in time, since the command was made.
            std::size_t getHalfOpenCount() const { return halfOpen.getTotal(); }

        protected:
            // Sends the message down the stack. A subclass that serves only some clients
            // overrides this and checks the peer tag (see CENetServerThread).
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

            irr::u16 port;

        private:
            void createThread(std::size_t maxClients);

            // The thread the base owns, borrowed for its own calls; null once the command goes.
            CENetServerThread* serverThread;
            // Connections the thread let go because they did not complete (logged at most once a second).
            CRateLimitedReport halfOpen;
        };
    }
}
