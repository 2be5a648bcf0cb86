/*
 * Dispatches the messages a player input hears to its handlers, and wraps its requests in new
 * messages sent down the chain. From above, only the start reaches onStartGame. From below, the
 * referee's registration, active player and placed coin reach their handlers, and every other id
 * is dropped. Derived inputs supply the pure handlers and call the send methods.
 */
#include "game/IPlayerInput.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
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

        void IPlayerInput::onMessageFromAbove(IMessage* message)
        {
            if (message != nullptr && message->getMessageId() == StartGame)
                onStartGame();
        }

        void IPlayerInput::onMessageFromBelow(IMessage* message)
        {
            if (message == nullptr)
                return;
            // The id picks the concrete class for each static_cast below, so a message must carry
            // the id that matches its class.
            switch (message->getMessageId())
            {
            case PlayerRegistered:
            {
                CPlayerRegistered* m = static_cast<CPlayerRegistered*>(message);
                onPlayerRegistered(m->getUuid(), m->getName(), m->getPlayerId());
                break;
            }
            case ActivePlayer: onActivePlayer(static_cast<CActivePlayer*>(message)->getPlayerId()); break;
            case CoinDropped:
            {
                CCoinDropped* m = static_cast<CCoinDropped*>(message);
                onCoinDropped(m->getPlayerId(), m->getColumn());
                break;
            }
            // Requests such as hover, click or drop and any unknown id reach no handler here.
            default: break;
            }
        }

        bool IPlayerInput::wantsEvents() { return false; }

        void IPlayerInput::onCoinDropped(irr::s8, irr::u8) {}

        void IPlayerInput::sendRegisterPlayer(const std::string& uuid, const std::string& name)
        {
            sendDown(new CRegisterPlayer(uuid, name));
        }

        void IPlayerInput::sendPlayerReady(irr::u8 player) { sendDown(new CPlayerReady(player)); }

        void IPlayerInput::sendCoinDrop(irr::u8 player, irr::u8 column)
        {
            // With NoColumn (255), the cast yields -1, and a board column 0 to 6 keeps its value.
            sendDown(new CCoinDrop(player, static_cast<irr::s8>(column)));
        }

        void IPlayerInput::sendHoverColumn(irr::u8 player, irr::u8 column)
        {
            sendDown(new CHoverColumn(player, column));
        }

        void IPlayerInput::sendClickColumn(irr::u8 player, irr::u8 column)
        {
            sendDown(new CClickColumn(player, column));
        }
    }
}
