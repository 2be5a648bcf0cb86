/*
 * Forms the referee's side of the message chain. onMessageFromAbove turns each player request
 * coming down into a call of the matching handler, with the request's fields as arguments. The
 * send helpers wrap each decision in a new message and pass it up through sendUp. Messages from
 * below are dropped and the referee takes no input events, so it learns of the players only
 * through messages.
 */
#include "game/IGameLogic.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"

namespace vostrel
{
    namespace command
    {
        using namespace messages;

        void IGameLogic::onMessageFromAbove(IMessage* message)
        {
            // A null message is ignored rather than dispatched.
            if (message == nullptr)
                return;
            // Each static_cast trusts that the id from getMessageId matches the message's class; a
            // message carrying another class's id would be read as the wrong type.
            switch (message->getMessageId())
            {
            case RegisterPlayer:
            {
                CRegisterPlayer* m = static_cast<CRegisterPlayer*>(message);
                onRegisterPlayer(m->getUuid(), m->getName());
                break;
            }
            case PlayerReady: onPlayerReady(static_cast<CPlayerReady*>(message)->getPlayerId()); break;
            case CoinDrop:
            {
                CCoinDrop* m = static_cast<CCoinDrop*>(message);
                onCoinDrop(m->getPlayerId(), m->getColumn());
                break;
            }
            case StartGame: onStartGame(); break;
            case HoverColumn:
            {
                CHoverColumn* m = static_cast<CHoverColumn*>(message);
                onHoverColumn(m->getPlayerId(), m->getColumn());
                break;
            }
            case ClickColumn:
            {
                CClickColumn* m = static_cast<CClickColumn*>(message);
                onClickColumn(m->getPlayerId(), m->getColumn());
                break;
            }
            // Ids with no handler here, such as the decisions this class sends up itself, fall
            // through silently.
            default: break;
            }
        }

        // The referee is the bottom of the chain, so anything arriving from below is dropped.
        void IGameLogic::onMessageFromBelow(IMessage*) {}

        bool IGameLogic::wantsEvents() { return false; }

        // Each helper allocates its message with new and keeps no pointer to it afterwards.
        void IGameLogic::sendActivePlayer(irr::s8 player) { sendUp(new CActivePlayer(player)); }

        void IGameLogic::sendCoinDropped(irr::s8 player, irr::u8 column) { sendUp(new CCoinDropped(player, column)); }

        void IGameLogic::sendGameFinished(irr::s8 result) { sendUp(new CGameFinished(result)); }

        void IGameLogic::sendPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId)
        {
            sendUp(new CPlayerRegistered(uuid, name, playerId));
        }

        void IGameLogic::sendColumnHovered(irr::u8 player, irr::u8 column)
        {
            sendUp(new CColumnHovered(player, column));
        }

        void IGameLogic::sendColumnClicked(irr::u8 player, irr::u8 column)
        {
            sendUp(new CColumnClicked(player, column));
        }

        void IGameLogic::sendWinStreak(const irr::core::vector2di& coin1, const irr::core::vector2di& coin2,
                                       const irr::core::vector2di& coin3, const irr::core::vector2di& coin4)
        {
            sendUp(new CWinStreak(coin1, coin2, coin3, coin4));
        }
    }
}
