#include "game/messages/CMsgFactory.h"
#include "game/messages/EMessageId.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CStartGame.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/CDelay.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CMsgFactory::CMsgFactory()
            : names{"RegisterPlayer", "PlayerRegistered", "PlayerReady", "ActivePlayer", "CoinDrop",
                    "CoinDropped",    "GameFinished",     "StartGame",   "HoverColumn",  "ColumnHovered",
                    "ClickColumn",    "ColumnClicked",    "WinStreak",   "Delay"}
        {}

        CMsgFactory::~CMsgFactory() = default;

        IMessage* CMsgFactory::createMessage(serializer::IDeSerializer* d)
        {
            if (!d || !d->isValid())
                return nullptr;

            const irr::u16 id = d->readU16();
            // A failed id read (no u16 first, or cut short) leaves nothing to build from.
            if (!d->isValid())
                return nullptr;

            IMessage* message = nullptr;
            switch (id)
            {
            case RegisterPlayer: message = new CRegisterPlayer(d); break;
            case PlayerRegistered: message = new CPlayerRegistered(d); break;
            case PlayerReady: message = new CPlayerReady(d); break;
            case ActivePlayer: message = new CActivePlayer(d); break;
            case CoinDrop: message = new CCoinDrop(d); break;
            case CoinDropped: message = new CCoinDropped(d); break;
            case GameFinished: message = new CGameFinished(d); break;
            case StartGame: message = new CStartGame(d); break;
            case HoverColumn: message = new CHoverColumn(d); break;
            case ColumnHovered: message = new CColumnHovered(d); break;
            case ClickColumn: message = new CClickColumn(d); break;
            case ColumnClicked: message = new CColumnClicked(d); break;
            case WinStreak: message = new CWinStreak(d); break;
            case Delay: message = new CDelay(d); break;
            default: return nullptr;
            }

            // A value whose payload was cut short (or whose type byte carried extra bits) leaves
            // the message valid with a made-up default, but clears the reader's flag: such a
            // record is not a message either.
            if (!message->isValid() || !d->isValid())
            {
                delete message;
                return nullptr;
            }
            return message;
        }

        irr::u32 CMsgFactory::getMessageCount() const { return EMessageIdCount; }

        std::string CMsgFactory::getMessageName(irr::u32 index) const
        {
            if (index < names.size())
                return names[index];
            return std::string();
        }
    }
}
