/*
 * Forms the scene's side of the message chain, the mirror of the referee. onMessageFromBelow
 * unpacks each decision travelling up and calls the matching handler with the message's fields.
 * These decisions are a registered player, the active player, a dropped coin, the finished game, a
 * hovered or clicked column and the winning streak. Messages from above and input events are
 * ignored.
 */
#include "game/IGameScene.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"

namespace vostrel
{
    namespace command
    {
        using namespace messages;

        void IGameScene::onMessageFromAbove(IMessage*) {}

        void IGameScene::onMessageFromBelow(IMessage* message)
        {
            // A null message is ignored, as on the referee's side.
            if (message == nullptr)
                return;
            // The casts trust that each id matches its message class; unknown ids reach the
            // default and are dropped.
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
            case GameFinished: onGameFinished(static_cast<CGameFinished*>(message)->getResult()); break;
            case ColumnHovered:
            {
                CColumnHovered* m = static_cast<CColumnHovered*>(message);
                onColumnHovered(m->getPlayerId(), m->getColumn());
                break;
            }
            case ColumnClicked:
            {
                CColumnClicked* m = static_cast<CColumnClicked*>(message);
                onColumnClicked(m->getPlayerId(), m->getColumn());
                break;
            }
            case WinStreak:
            {
                CWinStreak* m = static_cast<CWinStreak*>(message);
                onWinStreak(m->getCoin1(), m->getCoin2(), m->getCoin3(), m->getCoin4());
                break;
            }
            default: break;
            }
        }

        // Takes no input events; the scene reacts only to messages.
        bool IGameScene::wantsEvents() { return false; }
    }
}
