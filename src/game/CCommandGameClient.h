#pragma once
#include <string>
#include <irrTypes.h>
#include "network/CCommandENetClient.h"

namespace vostrel
{
    namespace command
    {
        class ICommandStack;

        // The bottom of the joined machine's stack, in the referee's place: the local player's
        // requests go to the host, and the host's answers come up to the scene and the input.
        // The host's start is not sent up: a local start command is pushed instead, which makes
        // the local input register (its registration travels to the host). That local start
        // stays on this machine.
        class CCommandGameClient : public network::CCommandENetClient
        {
        public:
            CCommandGameClient(const std::string& serverAddress, irr::u16 port, ICommandStack* stack);
            ~CCommandGameClient() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void step() override;

        protected:
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

        private:
            ICommandStack* stack;
        };
    }
}
