#include "game/CCommandAIInput.h"
#include <cstring>
#include <sstream>
#include "game/CBitboardSearch.h"
#include "game/drawRandom.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            const int WIN_SCORE = 1000000;
            const int INFINITE_SCORE = 10000000;
            const int SEARCH_ORDER[BOARD_COLUMNS] = {3, 2, 4, 1, 5, 0, 6};

            // r(n) of the player: a random number below n.
            int randomBelow(int n) { return drawRandom() % n; }

            // The 69 windows of four as (first row, first column, row step, column step) ranges.
            template <typename F>
            void forEachWindow(F f)
            {
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 4; ++c)
                        f(r, c, 0, 1);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 7; ++c)
                        f(r, c, 1, 0);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c)
                        f(r, c, 1, 1);
                for (int r = 3; r < 6; ++r)
                    for (int c = 0; c < 4; ++c)
                        f(r, c, -1, 1);
            }

            bool allColumnsFull(const irr::u8* heights)
            {
                for (int c = 0; c < BOARD_COLUMNS; ++c)
                    if (heights[c] < BOARD_ROWS)
                        return false;
                return true;
            }
        }

        CCommandAIInput::CCommandAIInput(const std::string& name, const std::string& uuid, int level, irr::ITimer* timer)
            : name(name), uuid(uuid), playerId(0), active(false), timer(timer), level(level), moveTime(0), nextHoverTime(0),
              unhoverTime(0), hoveredColumn(NO_COLUMN), chosenColumn(NO_COLUMN), unhovered(false), columnHeights(), cells()
        {
        }

        void CCommandAIInput::onStartGame()
        {
            logMessage(L"CCommandAIInput: Game will start, I need to register", irr::ELL_INFORMATION);
            active = false;
            hoveredColumn = NO_COLUMN;
            chosenColumn = NO_COLUMN;
            unhovered = false;
            std::memset(columnHeights, 0, sizeof(columnHeights));
            std::memset(cells, 0, sizeof(cells));
            sendRegisterPlayer(uuid, name);
        }

        void CCommandAIInput::onPlayerRegistered(const std::string& messageUuid, const std::string& messageName, irr::u8 id)
        {
            if (messageUuid != uuid)
                return;
            std::wstringstream text;
            text << L"CCommandAiInput: I got an internal Id " << static_cast<int>(id) << L" after registering (Name="
                 << toWideString(messageName) << L", uuid=" << toWideString(messageUuid) << L"/" << toWideString(uuid) << L")";
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            playerId = id;
        }

        void CCommandAIInput::onCoinDropped(irr::s8 player, irr::u8 column)
        {
            if (column >= BOARD_COLUMNS || columnHeights[column] >= BOARD_ROWS)
                return;
            cells[boardCellIndex(column, columnHeights[column])] = static_cast<irr::u8>(player);
            ++columnHeights[column];
            if (isGameOver())
                leaveBoard();
        }

        void CCommandAIInput::onActivePlayer(irr::s8 player)
        {
            if (static_cast<irr::u8>(player) != playerId)
            {
                active = false;
                hoveredColumn = NO_COLUMN;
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
            moveTime = now + 1000 + static_cast<irr::u32>(randomBelow(2001));
            chosenColumn = chooseColumn();
            const irr::u8 c = randomColumn();
            if (c < BOARD_COLUMNS)
            {
                sendHoverColumn(playerId, c);
                hoveredColumn = c;
            }
            else
                hoveredColumn = NO_COLUMN;
            drawHoverPeriod(now);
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
                if (!isPlayable(chosenColumn))
                {
                    const irr::u8 c = randomColumn();
                    if (c < BOARD_COLUMNS)
                        chosenColumn = c;
                }
                if (isPlayable(chosenColumn))
                {
                    sendHoverColumn(playerId, chosenColumn);
                    sendClickColumn(playerId, chosenColumn);
                    sendCoinDrop(playerId, chosenColumn);
                }
                leaveBoard();
                return;
            }
            if (!unhovered && now >= unhoverTime)
            {
                sendHoverColumn(playerId, NO_COLUMN);
                hoveredColumn = NO_COLUMN;
                unhovered = true;
            }
            if (now < nextHoverTime)
                return;
            const irr::u8 c = randomColumn();
            if (c < BOARD_COLUMNS)
            {
                sendHoverColumn(playerId, c);
                hoveredColumn = c;
            }
            drawHoverPeriod(now);
        }

        void CCommandAIInput::leaveBoard()
        {
            active = false;
            sendHoverColumn(playerId, NO_COLUMN);
            hoveredColumn = NO_COLUMN;
        }

        void CCommandAIInput::drawHoverPeriod(irr::u32 now)
        {
            nextHoverTime = now + 500 + static_cast<irr::u32>(randomBelow(501));
            unhoverTime = nextHoverTime > 120 ? nextHoverTime - 120 : now;
            unhovered = false;
        }

        bool CCommandAIInput::isPlayable(irr::u8 column) const
        {
            const irr::s8 c = static_cast<irr::s8>(column);
            return c >= 0 && c < BOARD_COLUMNS && columnHeights[c] < BOARD_ROWS;
        }

        irr::u8 CCommandAIInput::randomColumn()
        {
            irr::u8 free[BOARD_COLUMNS];
            int count = 0;
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                if (columnHeights[c] < BOARD_ROWS)
                    free[count++] = static_cast<irr::u8>(c);
            if (count == 0)
                return NO_COLUMN;
            return free[randomBelow(count)];
        }

        bool CCommandAIInput::wouldWin(int column, irr::u8 player)
        {
            const int cell = boardCellIndex(column, columnHeights[column]);
            cells[cell] = player;
            const bool wins = hasFourInLine(cells, player);
            cells[cell] = 0;
            return wins;
        }

        irr::u8 CCommandAIInput::chooseColumn()
        {
            if (level == 1)
                return searchColumn(4);
            if (level >= 2)
                return searchColumn(7);
            if (randomBelow(100) < 45)
            {
                const irr::u8 c = randomColumn();
                if (c < BOARD_COLUMNS)
                    return c;
            }
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                if (columnHeights[c] < BOARD_ROWS && wouldWin(c, playerId) && randomBelow(100) < 60)
                    return static_cast<irr::u8>(c);
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                if (columnHeights[c] < BOARD_ROWS && wouldWin(c, opponentId()) && randomBelow(100) < 40)
                    return static_cast<irr::u8>(c);
            return searchColumn(1);
        }

        bool CCommandAIInput::isGameOver() const
        {
            return hasFourInLine(cells, 1) || hasFourInLine(cells, 2) || allColumnsFull(columnHeights);
        }

        irr::u8 CCommandAIInput::searchColumn(int depth)
        {
            const irr::u8 column = CBitboardSearch::canSearch(cells, columnHeights, playerId, depth)
                                       ? CBitboardSearch::searchColumn(cells, columnHeights, playerId, depth)
                                       : searchColumnPlain(cells, columnHeights, playerId, depth);
            return column != NO_COLUMN ? column : randomColumn();
        }

        bool CCommandAIInput::hasFourInLine(const irr::u8* cells, irr::u8 player)
        {
            bool found = false;
            forEachWindow([&](int r, int c, int dr, int dc) {
                if (found)
                    return;
                for (int k = 0; k < 4; ++k)
                    if (cells[boardCellIndex(c + k * dc, r + k * dr)] != player)
                        return;
                found = true;
            });
            return found;
        }

        int CCommandAIInput::scoreWindow(irr::u8 a, irr::u8 b, irr::u8 c, irr::u8 d, irr::u8 own, irr::u8 opponent)
        {
            const irr::u8 window[4] = {a, b, c, d};
            int m = 0, o = 0, e = 0;
            for (irr::u8 v : window)
            {
                if (v == own)
                    ++m;
                else if (v == opponent)
                    ++o;
                else if (v == 0)
                    ++e;
            }
            if (m == 4)
                return 100000;
            if (o == 4)
                return -100000;
            if (o == 0)
            {
                if (m == 3 && e == 1)
                    return 100;
                if (m == 2 && e == 2)
                    return 10;
                if (m == 1 && e == 3)
                    return 1;
            }
            if (m == 0)
            {
                if (o == 3 && e == 1)
                    return -120;
                if (o == 2 && e == 2)
                    return -10;
                if (o == 1 && e == 3)
                    return -1;
            }
            return 0;
        }

        int CCommandAIInput::evaluateBoard(const irr::u8* cells, irr::u8 own, irr::u8 opponent)
        {
            int score = 0;
            for (int r = 0; r < BOARD_ROWS; ++r)
            {
                static const int weights[3][2] = {{3, 6}, {2, 2}, {4, 2}};
                for (const auto& w : weights)
                {
                    const irr::u8 v = cells[boardCellIndex(w[0], r)];
                    if (v == own)
                        score += w[1];
                    else if (v == opponent)
                        score -= w[1];
                }
            }
            forEachWindow([&](int r, int c, int dr, int dc) {
                score += scoreWindow(cells[boardCellIndex(c, r)], cells[boardCellIndex(c + dc, r + dr)],
                                     cells[boardCellIndex(c + 2 * dc, r + 2 * dr)], cells[boardCellIndex(c + 3 * dc, r + 3 * dr)],
                                     own, opponent);
            });
            return score;
        }

        int CCommandAIInput::alphaBeta(irr::u8* cells, irr::u8* heights, int depth, int alpha, int beta, bool maximising,
                                       irr::u8 own, irr::u8 opponent, irr::u64* nodes)
        {
            if (nodes != nullptr)
                ++*nodes;
            if (hasFourInLine(cells, own))
                return depth + WIN_SCORE;
            if (hasFourInLine(cells, opponent))
                return -depth - WIN_SCORE;
            if (allColumnsFull(heights) || depth <= 0)
                return evaluateBoard(cells, own, opponent);
            const irr::u8 mover = maximising ? own : opponent;
            int best = maximising ? -INFINITE_SCORE : INFINITE_SCORE;
            for (int column : SEARCH_ORDER)
            {
                if (heights[column] >= BOARD_ROWS)
                    continue;
                const int cell = boardCellIndex(column, heights[column]);
                cells[cell] = mover;
                ++heights[column];
                const int value = alphaBeta(cells, heights, depth - 1, alpha, beta, !maximising, own, opponent, nodes);
                --heights[column];
                cells[cell] = 0;
                if (maximising)
                {
                    best = value > best ? value : best;
                    alpha = value > alpha ? value : alpha;
                    if (alpha >= beta)
                        break;
                }
                else
                {
                    best = value < best ? value : best;
                    beta = value < beta ? value : beta;
                    if (beta <= alpha)
                        break;
                }
            }
            return best;
        }

        irr::u8 CCommandAIInput::searchColumnPlain(irr::u8* cells, irr::u8* heights, irr::u8 own, int depth, irr::u64* nodes)
        {
            const irr::u8 opponent = own == 1 ? 2 : 1;
            for (const irr::u8 player : {own, opponent})
            {
                for (int column : SEARCH_ORDER)
                {
                    if (heights[column] >= BOARD_ROWS)
                        continue;
                    const int cell = boardCellIndex(column, heights[column]);
                    cells[cell] = player;
                    const bool wins = hasFourInLine(cells, player);
                    cells[cell] = 0;
                    if (wins)
                        return static_cast<irr::u8>(column);
                }
            }
            int best = -INFINITE_SCORE;
            int alpha = -INFINITE_SCORE;
            const int beta = INFINITE_SCORE;
            irr::u8 bestColumn = NO_COLUMN;
            for (int column : SEARCH_ORDER)
            {
                if (heights[column] >= BOARD_ROWS)
                    continue;
                const int cell = boardCellIndex(column, heights[column]);
                cells[cell] = own;
                ++heights[column];
                const int value = alphaBeta(cells, heights, depth - 1, alpha, beta, false, own, opponent, nodes);
                --heights[column];
                cells[cell] = 0;
                if (value > best || bestColumn == NO_COLUMN)
                {
                    best = value;
                    bestColumn = static_cast<irr::u8>(column);
                }
                alpha = value > alpha ? value : alpha;
            }
            return bestColumn;
        }
    }
}
