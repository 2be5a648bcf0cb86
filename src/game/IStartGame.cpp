/*
 * Ignores every passing message and asks for no events. sendStartGame allocates a new start
 * message and sends it down.
 */
#include "game/IStartGame.h"
#include "game/messages/CStartGame.h"

namespace vostrel
{
    namespace command
    {
        void IStartGame::onMessageFromAbove(messages::IMessage*) {}

        void IStartGame::onMessageFromBelow(messages::IMessage*) {}

        bool IStartGame::wantsEvents() { return false; }

        void IStartGame::sendStartGame() { sendDown(new messages::CStartGame()); }
    }
}
