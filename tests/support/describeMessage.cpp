/*
 * Turns a game message into a short readable text for test output by switching on its message id
 * and casting to the matching message class to read its fields. Small integer fields are widened
 * with int() so they print as numbers rather than characters; uuid, name and delay are streamed as
 * their getters return them. Points are written as "(x,y)" by a local lambda. An unknown id falls
 * back to "Id" plus the number, and null gives "null".
 */
#include "support/describeMessage.h"
#include <sstream>
#include "game/messages/CActivePlayer.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CDelay.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"

namespace testsupport
{
    using namespace vostrel::messages;

    std::string describe(const IMessage* m)
    {
        if (m == nullptr)
            return "null";
        std::ostringstream s;
        // Formats a point as "(x,y)"; WinStreak chains four of them, for example
        // "WinStreak(0,0)(1,1)(2,2)(3,3)".
        auto v = [](const irr::core::vector2di& p) {
            return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
        };
        // The casts rely on each id belonging to one message class: the id picks the class whose
        // getters are read.
        switch (m->getMessageId())
        {
        case RegisterPlayer:
            s << "RegisterPlayer(" << static_cast<const CRegisterPlayer*>(m)->getUuid() << ","
              << static_cast<const CRegisterPlayer*>(m)->getName() << ")";
            break;
        case PlayerRegistered:
        {
            auto p = static_cast<const CPlayerRegistered*>(m);
            // int() makes the player id print as a number even when its type is a character type.
            s << "PlayerRegistered(" << p->getUuid() << "," << p->getName() << "," << int(p->getPlayerId()) << ")";
            break;
        }
        case PlayerReady: s << "PlayerReady(" << int(static_cast<const CPlayerReady*>(m)->getPlayerId()) << ")"; break;
        case ActivePlayer:
            s << "ActivePlayer(" << int(static_cast<const CActivePlayer*>(m)->getPlayerId()) << ")";
            break;
        case CoinDrop:
        {
            auto p = static_cast<const CCoinDrop*>(m);
            s << "CoinDrop(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case CoinDropped:
        {
            auto p = static_cast<const CCoinDropped*>(m);
            s << "CoinDropped(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case GameFinished: s << "GameFinished(" << int(static_cast<const CGameFinished*>(m)->getResult()) << ")"; break;
        // StartGame carries no fields, so it prints without brackets.
        case StartGame: s << "StartGame"; break;
        case HoverColumn:
        {
            auto p = static_cast<const CHoverColumn*>(m);
            s << "HoverColumn(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case ColumnHovered:
        {
            auto p = static_cast<const CColumnHovered*>(m);
            s << "ColumnHovered(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case ClickColumn:
        {
            auto p = static_cast<const CClickColumn*>(m);
            s << "ClickColumn(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case ColumnClicked:
        {
            auto p = static_cast<const CColumnClicked*>(m);
            s << "ColumnClicked(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")";
            break;
        }
        case WinStreak:
        {
            auto p = static_cast<const CWinStreak*>(m);
            s << "WinStreak" << v(p->getCoin1()) << v(p->getCoin2()) << v(p->getCoin3()) << v(p->getCoin4());
            break;
        }
        case Delay: s << "Delay(" << static_cast<const CDelay*>(m)->getDelay() << ")"; break;
        // Example: id 42 with no case here gives "Id42".
        default: s << "Id" << m->getMessageId(); break;
        }
        return s.str();
    }
}
