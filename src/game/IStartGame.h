#pragma once
#include "command/ICommand.h"

namespace vostrel
{
    namespace command
    {
        // Role of the one-shot command that opens a game once its other commands are on the stack.
        class IStartGame : public ICommand
        {
        public:
            void onMessageFromAbove(messages::IMessage* message) override;
            void onMessageFromBelow(messages::IMessage* message) override;
            bool wantsEvents() override;

            // Sends the start down; the chain owns it from then on.
            void sendStartGame();
        };
    }
}
