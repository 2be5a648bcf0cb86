/*
 * Handles the messages a person's input hears and sends its requests down, like the shared player
 * input but without following placed coins. From above, only the start reaches onStartGame; from
 * below, only the registration and the active player reach their handlers. Each send method
 * allocates a new message and hands it to sendDown.
 */
#include "game/IUserInput.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/EMessageId.h"

namespace vostrel
{
    namespace command
    {
        using namespace messages;

        void IUserInput::onMessageFromAbove(IMessage* message)
        {
            if (message != nullptr && message->getMessageId() == StartGame)
                onStartGame();
        }

        void IUserInput::onMessageFromBelow(IMessage* message)
        {
            if (message == nullptr)
                return;
            // A placed coin (CoinDropped) falls to the default case, so this input never sees the
            // board change; the scene shows it instead.
            switch (message->getMessageId())
            {
            case PlayerRegistered:
            {
                CPlayerRegistered* m = static_cast<CPlayerRegistered*>(message);
                onPlayerRegistered(m->getUuid(), m->getName(), m->getPlayerId());
                break;
            }
            case ActivePlayer: onActivePlayer(static_cast<CActivePlayer*>(message)->getPlayerId()); break;
            default: break;
            }
        }

        bool IUserInput::wantsEvents() { return false; }

        void IUserInput::sendRegisterPlayer(const std::string& uuid, const std::string& name)
        {
            sendDown(new CRegisterPlayer(uuid, name));
        }

        void IUserInput::sendPlayerReady(irr::u8 player) { sendDown(new CPlayerReady(player)); }

        void IUserInput::sendCoinDrop(irr::u8 player, irr::u8 column)
        {
            // Casting NoColumn (255) yields -1, while a board column 0 to 6 keeps its value.
            sendDown(new CCoinDrop(player, static_cast<irr::s8>(column)));
        }

        void IUserInput::sendHoverColumn(irr::u8 player, irr::u8 column) { sendDown(new CHoverColumn(player, column)); }

        void IUserInput::sendClickColumn(irr::u8 player, irr::u8 column) { sendDown(new CClickColumn(player, column)); }
    }
}
