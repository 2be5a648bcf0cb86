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
            CCommandENetClient(serializer::ISerializerFactory* serializerFactory, const std::string& serverHost,
                               irr::u16 port, messages::IMessageFactory* messageFactory);
            CCommandENetClient(const std::string& serverHost, irr::u16 port,
                               serializer::ISerializerFactory* serializerFactory,
                               messages::IMessageFactory* messageFactory);
            CCommandENetClient(serializer::ISerializerFactory* serializerFactory, const std::string& serverHost,
                               irr::u16 port, const std::vector<messages::IMessageFactory*>& messageFactories);
            ~CCommandENetClient() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void step() override;

            bool isConnected() const;

        protected:
            // Sends the message up the stack.
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

            std::string serverHost;
            irr::u16 port;

        private:
            void createThread();

            CENetClientThread* clientThread;
        };
    }
}
