#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>
#include "network/CCommandENetBase.h"

namespace vostrel
{
    namespace network
    {
        class CENetClientThread;

        // Sits at the bottom of a stack in place of the referee: every message travelling down
        // through it goes to the server, and every message from the server is sent up.
        class CCommandENetClient : public CCommandENetBase
        {
        public:
            CCommandENetClient(serializer::ISerializerFactory* newSerializerFactory, const std::string& newServerHost,
                               irr::u16 newPort, messages::IMessageFactory* messageFactory);
            CCommandENetClient(const std::string& newServerHost, irr::u16 newPort,
                               serializer::ISerializerFactory* newSerializerFactory,
                               messages::IMessageFactory* messageFactory);
            CCommandENetClient(serializer::ISerializerFactory* newSerializerFactory, const std::string& newServerHost,
                               irr::u16 newPort, const std::vector<messages::IMessageFactory*>& newMessageFactories);
            ~CCommandENetClient() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void step() override;

            bool isConnected() const;
            // Whether the connection has ended (the server's disconnect or ENet's time-out, also
            // of a connect that never completed); a connection that came and went between two
            // steps has ended all the same.
            bool hasEnded() const;

        protected:
            // Sends the message up the stack.
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

            std::string serverHost;
            irr::u16 port;

        private:
            void createThread();

            // The thread the base owns, borrowed for its own calls; null once the command goes.
            CENetClientThread* clientThread;
        };
    }
}
