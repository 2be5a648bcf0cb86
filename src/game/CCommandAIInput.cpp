/*
 * Plays a computer turn on its own copy of the board, which it fills from the referee's drop
 * events. When its registered id becomes active it picks the column at once, then, driven by step
 * calls from the main loop, points at random free columns until a randomly drawn move time and
 * finally hovers, clicks and drops the chosen column. The deadlines moveTime, nextHoverTime and
 * unhoverTime, with the unhovered flag, are shared by step, drawHoverPeriod and askForNextStep.
 * playerId stays 0 until onPlayerRegistered answers the registration sent by onStartGame.
 */
#include "game/CCommandAIInput.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <chrono>
#include "game/SSearchRules.h"
#include <cstring>
#include <sstream>
#include "game/drawRandom.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // r(n) of the player: a random number below n.
            int randomBelow(int n) { return drawRandom() % n; }
        }

        CCommandAIInput::CCommandAIInput(const std::string& newName, const std::string& newUuid, int newLevel,
                                         irr::ITimer* newTimer)
            : name(newName), uuid(newUuid), playerId(0), active(false), timer(newTimer), level(newLevel), moveTime(0),
              nextHoverTime(0), unhoverTime(0), hoveredColumn(NoColumn), chosenColumn(NoColumn), unhovered(false),
              columnHeights(), cells()
        {}

        // Clears the copy and any turn so that a new game starts from an empty board with no
        // pending move.
        void CCommandAIInput::onStartGame()
        {
            logMessage(L"CCommandAIInput: Game will start, I need to register", irr::ELL_INFORMATION);
            active = false;
            hoveredColumn = NoColumn;
            chosenColumn = NoColumn;
            unhovered = false;
            std::memset(columnHeights, 0, sizeof(columnHeights));
            std::memset(cells, 0, sizeof(cells));
            sendRegisterPlayer(uuid, name);
        }

        void CCommandAIInput::onPlayerRegistered(const std::string& messageUuid, const std::string& messageName,
                                                 irr::u8 id)
        {
            // Every registration reaches each player, so only the answer carrying this player's
            // uuid sets the id.
            if (messageUuid != uuid)
                return;
            std::wstringstream text;
            text << L"CCommandAiInput: I got an internal Id " << static_cast<int>(id) << L" after registering (Name="
                 << toWideString(messageName) << L", uuid=" << toWideString(messageUuid) << L"/" << toWideString(uuid)
                 << L")";
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            playerId = id;
        }

        void CCommandAIInput::onCoinDropped(irr::s8 player, irr::u8 column)
        {
            // A drop outside the board or on a full column is ignored, so each height stays within
            // 0 to BoardRows and always names the next free row.
            if (column >= BoardColumns || columnHeights[column] >= BoardRows)
                return;
            cells[boardCellIndex(column, columnHeights[column])] = static_cast<irr::u8>(player);
            ++columnHeights[column];
            // A drop that ends the game also ends a turn in progress and withdraws the hover.
            if (isGameOver())
                leaveBoard();
        }

        void CCommandAIInput::onActivePlayer(irr::s8 player)
        {
            // While another player is active, a late step does nothing because active is false.
            if (static_cast<irr::u8>(player) != playerId)
            {
                active = false;
                hoveredColumn = NoColumn;
                return;
            }
            if (isGameOver())
            {
                leaveBoard();
                return;
            }
            std::wstringstream text;
            text << L"CCommandAIInput: I (" << static_cast<int>(player) << L" / " << static_cast<int>(playerId)
                 << L") am now the active player";
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            active = true;
            const irr::u32 now = timer != nullptr ? timer->getTime() : 0;
            // The move is due 1000 to 3000 ms from now, since randomBelow(2001) gives 0 to 2000;
            // for example, now 5000 and a draw of 700 give 6700.
            moveTime = now + 1000 + static_cast<irr::u32>(randomBelow(2001));
            // The search runs here, in the callback, so the time drawn above does not depend on
            // how long it takes.
            chosenColumn = chooseColumn();
            const irr::u8 c = randomColumn();
            if (c < BoardColumns)
            {
                sendHoverColumn(playerId, c);
                hoveredColumn = c;
            }
            else
                hoveredColumn = NoColumn;
            drawHoverPeriod(now);
            // Without a timer no wake-up is requested and step returns at once, so the turn never
            // completes.
            if (timer != nullptr)
                askForNextStep(now);
        }

        void CCommandAIInput::step()
        {
            if (!active || timer == nullptr)
                return;
            if (isGameOver())
            {
                leaveBoard();
                return;
            }
            const irr::u32 now = timer->getTime();
            if (now >= moveTime)
            {
                // The own copy may have changed since the choice; a full column is replaced by a
                // random free one.
                if (!isPlayable(chosenColumn))
                {
                    const irr::u8 c = randomColumn();
                    if (c < BoardColumns)
                        chosenColumn = c;
                }
                // On a full board nothing is sent, but the turn still ends.
                if (isPlayable(chosenColumn))
                {
                    sendHoverColumn(playerId, chosenColumn);
                    // The same order of requests a person's input would produce.
                    sendClickColumn(playerId, chosenColumn);
                    sendCoinDrop(playerId, chosenColumn);
                }
                leaveBoard();
                return;
            }
            // The hover is withdrawn once per period, 120 ms before the next hover.
            if (!unhovered && now >= unhoverTime)
            {
                sendHoverColumn(playerId, NoColumn);
                hoveredColumn = NoColumn;
                unhovered = true;
            }
            if (now >= nextHoverTime)
            {
                const irr::u8 c = randomColumn();
                if (c < BoardColumns)
                {
                    sendHoverColumn(playerId, c);
                    hoveredColumn = c;
                }
                drawHoverPeriod(now);
            }
            askForNextStep(now);
        }

        void CCommandAIInput::askForNextStep(irr::u32 now)
        {
            // A still screen's loop sleeps: it steps again for the next hover, unhover or move.
            irr::u32 next = std::min(moveTime, nextHoverTime);
            // After the unhover is done, its past deadline would keep waking the loop at once, so
            // it is left out.
            if (!unhovered)
                next = std::min(next, unhoverTime);
            // A passed deadline gives a zero delay; for example, now 6000, moveTime 6700,
            // nextHoverTime 6300 and unhoverTime 6180 give 180 ms.
            CLoopWake::getInstance().wakeIn(std::chrono::milliseconds(next > now ? next - now : 0));
        }

        void CCommandAIInput::leaveBoard()
        {
            active = false;
            sendHoverColumn(playerId, NoColumn);
            hoveredColumn = NoColumn;
        }

        void CCommandAIInput::drawHoverPeriod(irr::u32 now)
        {
            // The next hover comes 500 to 1000 ms from now; with now 1000 and a draw of 200 it is
            // 1700 and the unhover 1580. The check keeps the unsigned subtraction from going below
            // zero.
            nextHoverTime = now + 500 + static_cast<irr::u32>(randomBelow(501));
            unhoverTime = nextHoverTime > 120 ? nextHoverTime - 120 : now;
            unhovered = false;
        }

        bool CCommandAIInput::isPlayable(irr::u8 column) const
        {
            // 255 becomes negative as s8, so a missing column fails the c >= 0 test.
            const irr::s8 c = static_cast<irr::s8>(column);
            return c >= 0 && c < BoardColumns && columnHeights[c] < BoardRows;
        }

        irr::u8 CCommandAIInput::randomColumn()
        {
            irr::u8 free[BoardColumns];
            int count = 0;
            for (int c = 0; c < BoardColumns; ++c)
                if (columnHeights[c] < BoardRows)
                    free[count++] = static_cast<irr::u8>(c);
            if (count == 0)
                return NoColumn;
            // Each free column is equally likely.
            return free[randomBelow(count)];
        }

        bool CCommandAIInput::wouldWin(int column, irr::u8 player)
        {
            // The column must not be full; the trial coin is removed again, so the copy is
            // unchanged afterwards.
            const int cell = boardCellIndex(column, columnHeights[column]);
            cells[cell] = player;
            const bool wins = hasFourInLine(cells, player);
            cells[cell] = 0;
            return wins;
        }

        irr::u8 CCommandAIInput::chooseColumn()
        {
            if (level == 1)
                return searchColumn(SSearchRules::MediumDepth);
            if (level >= 2)
                return searchColumn(SSearchRules::HardDepth);
            // randomBelow(100) gives 0 to 99, so the move is random with RandomChance percent
            // probability.
            if (randomBelow(100) < SSearchRules::RandomChance)
            {
                const irr::u8 c = randomColumn();
                if (c < BoardColumns)
                    return c;
            }
            // Each winning column is taken only if its own roll succeeds; a failed roll moves on
            // to the next column from the left.
            for (int c = 0; c < BoardColumns; ++c)
                if (columnHeights[c] < BoardRows && wouldWin(c, playerId) && randomBelow(100) < SSearchRules::WinChance)
                    return static_cast<irr::u8>(c);
            for (int c = 0; c < BoardColumns; ++c)
                if (columnHeights[c] < BoardRows && wouldWin(c, opponentId()) &&
                    randomBelow(100) < SSearchRules::BlockChance)
                    return static_cast<irr::u8>(c);
            // A one-ply search when neither the random move nor the rolled rules chose a column.
            return searchColumn(1);
        }

        bool CCommandAIInput::isGameOver() const
        {
            return hasFourInLine(cells, 1) || hasFourInLine(cells, 2) || allColumnsFull(columnHeights);
        }

        irr::u8 CCommandAIInput::searchColumn(int depth)
        {
            // The bitboard search needs the board checks of canSearch; any other board goes to the
            // plain search.
            const irr::u8 column = CBitboardSearch::canSearch(cells, columnHeights, playerId, depth)
                                       ? bitboardSearch.searchColumn(cells, columnHeights, playerId, depth)
                                       : CPlainSearch::searchColumn(cells, columnHeights, playerId, depth);
            // When the board is full, randomColumn also returns 255.
            return column != NoColumn ? column : randomColumn();
        }
    }
}
