/*
 * Builds the game's message factory from a fixed table that ties each message id to its name and
 * to a creator for its class. The table is handed to the table-driven base class, which makes
 * messages from it. Compile-time checks require one row per id and each row to sit at the index of
 * its id, so a row's position and its id always agree.
 */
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

namespace vostrel
{
    namespace messages
    {
        namespace
        {
            // The game's messages: row i is the message of id i (its name is the id's name).
            constexpr SMessageType GameMessageTypes[] = {
                {RegisterPlayer, "RegisterPlayer", &makeMessage<CRegisterPlayer>},
                {PlayerRegistered, "PlayerRegistered", &makeMessage<CPlayerRegistered>},
                {PlayerReady, "PlayerReady", &makeMessage<CPlayerReady>},
                {ActivePlayer, "ActivePlayer", &makeMessage<CActivePlayer>},
                {CoinDrop, "CoinDrop", &makeMessage<CCoinDrop>},
                {CoinDropped, "CoinDropped", &makeMessage<CCoinDropped>},
                {GameFinished, "GameFinished", &makeMessage<CGameFinished>},
                {StartGame, "StartGame", &makeMessage<CStartGame>},
                {HoverColumn, "HoverColumn", &makeMessage<CHoverColumn>},
                {ColumnHovered, "ColumnHovered", &makeMessage<CColumnHovered>},
                {ClickColumn, "ClickColumn", &makeMessage<CClickColumn>},
                {ColumnClicked, "ColumnClicked", &makeMessage<CColumnClicked>},
                {WinStreak, "WinStreak", &makeMessage<CWinStreak>},
                {Delay, "Delay", &makeMessage<CDelay>},
            };
            // Taking the count from the array's size keeps it in step with the rows.
            constexpr std::size_t GameMessageCount = sizeof(GameMessageTypes) / sizeof(GameMessageTypes[0]);

            // Walks every row at compile time and returns false at the first row whose id differs
            // from its index; for example, a row for id 4 placed third gives false and stops the
            // build.
            constexpr bool rowsInIdOrder()
            {
                for (std::size_t i = 0; i < GameMessageCount; ++i)
                    if (GameMessageTypes[i].id != static_cast<irr::s16>(i))
                        return false;
                return true;
            }
            // Adding a message id without a row, or a row without an id, fails this check, so the
            // enum and the table each need a new entry, kept in id order.
            static_assert(GameMessageCount == EMessageIdCount, "one row per message id");
            static_assert(rowsInIdOrder(), "row i is the message of id i");
        }

        // The table has static storage, so the pointer handed to the base stays valid for as long
        // as any factory exists.
        CMsgFactory::CMsgFactory() : CMessageTableFactory(GameMessageTypes, GameMessageCount) {}

        CMsgFactory::~CMsgFactory() = default;
    }
}
