/*
 * Referees a two-player game of dropping coins into a grid of BoardColumns by BoardRows cells.
 * Each on handler checks an incoming request against the board and the turn, changes the board
 * only for the active player, and answers through the send calls. Registration hands out ids 1 and
 * 2 in arrival order, and onStartGame gives the turn to player 1. Each accepted onCoinDrop fills
 * the lowest empty cell of its column; checkBoard then decides whether the turn passes or
 * finishGame reports the end. The board's activePlayer is the shared gate: while it is NoPlayer,
 * drops, hovers and clicks are all ignored.
 */
#include "game/CCommandGameLogic.h"
#include "game/limitPlayerName.h"
#include "game/defaultPlayerName.h"
#include <sstream>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // Hands the stream's collected text to logMessage at the given level.
            void logLine(const std::wstringstream& text, irr::ELOG_LEVEL level)
            {
                logMessage(text.str().c_str(), level);
            }
        }

        CCommandGameLogic::CCommandGameLogic() {}

        void CCommandGameLogic::onRegisterPlayer(const std::string& uuid, const std::string& receivedName)
        {
            // Local or from the network: every registered name keeps the one length limit.
            std::string name = limitPlayerName(receivedName);
            std::wstringstream text;
            // Only a UUID not yet seen is accepted, and only while fewer than two players are
            // registered. A second registration under the same UUID, or a third player, falls to
            // the error below, and no answer is sent.
            if (players.find(uuid) == players.end() && players.size() < 2)
            {
                // A name that shows nothing would leave the turn indicator and the result empty.
                if (isBlankName(toWideString(name)))
                    name = toNarrowString(defaultPlayerName(static_cast<irr::u8>(players.size() + 1)));
                text << L"CCommandGameLogic: Register player \"" << toWideString(name) << L"\" with UUID \""
                     << toWideString(uuid) << L"\".";
                logLine(text, irr::ELL_INFORMATION);
                // Ids follow arrival order: the first player registered gets 1 and the second gets
                // 2. The same count picks the default name above, so a blank name becomes the
                // default of the id it receives.
                const irr::u8 id = static_cast<irr::u8>(players.size() + 1);
                // Stored before the answer goes up, so nothing that reacts to the answer can get the id twice.
                players[uuid] = id;
                sendPlayerRegistered(uuid, name, id);
                return;
            }
            text << L"CCommandGameLogic: Player \"" << toWideString(name) << L"\" with UUID \"" << toWideString(uuid)
                 << L"\" cannot be registered.";
            logLine(text, irr::ELL_ERROR);
        }

        void CCommandGameLogic::onPlayerReady(irr::u8 player)
        {
            // A round is one game: a ready that comes after the end starts nothing.
            if (finished)
                return;
            // Readiness only goes to the log; it changes no state and sends nothing.
            std::wstringstream text;
            text << L"CCommandGameLogic: Player Ready: " << static_cast<int>(player);
            logLine(text, irr::ELL_INFORMATION);
        }

        void CCommandGameLogic::onStartGame()
        {
            logMessage(L"CCommandGameLogic: Let the game begin", irr::ELL_INFORMATION);
            // Gives the first turn to player 1, the first registered id.
            board.activePlayer = 1;
            sendActivePlayer(1);
        }

        void CCommandGameLogic::onCoinDrop(irr::u8 player, irr::s8 column)
        {
            // Before the start and after the end there is no active player: a request naming
            // player 0 must not pass for one (it would fill no cell and hand the turn to player 1).
            if (board.activePlayer == NoPlayer || player != board.activePlayer)
                return;
            // The column is signed, so a negative request is caught here as well as one past the
            // last column.
            if (column < 0 || column >= BoardColumns)
            {
                std::wstringstream text;
                text << L"CCommandGameLogic: Player " << static_cast<int>(player) << L" ("
                     << static_cast<int>(board.activePlayer) << L") tries invalid column " << static_cast<int>(column);
                logLine(text, irr::ELL_ERROR);
                return;
            }
            // Scans up from row 0, so row 0 is the first cell a column fills. Example: with cells
            // 0 and 1 of column 3 taken, the loop stops at row 2.
            int row = 0;
            while (row < BoardRows && board.cells[boardCellIndex(column, row)] != 0)
                ++row;
            // A full column is ignored without a log or an answer, and the turn stays with the
            // same player.
            if (row >= BoardRows)
                return;
            board.cells[boardCellIndex(column, row)] = player;

            std::wstringstream text;
            text << L"CCommandGameLogic: Player " << static_cast<int>(player) << L" ("
                 << static_cast<int>(board.activePlayer) << L") dropped coin in column " << static_cast<int>(column)
                 << L" Row " << row;
            logLine(text, irr::ELL_INFORMATION);
            // The drop is announced before the board is checked, so the view hears of the coin
            // before any win streak, result or next turn.
            sendCoinDropped(static_cast<irr::s8>(player), static_cast<irr::u8>(column));

            const int result = checkBoard();
            if (result != 0)
            {
                // Clearing the active player before reporting makes every later drop, hover and
                // click fail the gate at the top.
                board.activePlayer = NoPlayer;
                finished = true;
                finishGame(result);
                return;
            }
            // Only the ids 1 and 2 can reach this line, because activePlayer holds nothing else
            // while the gate passes, so the turn alternates between them.
            board.activePlayer = board.activePlayer == 1 ? 2 : 1;
            sendActivePlayer(static_cast<irr::s8>(board.activePlayer));
        }

        void CCommandGameLogic::onHoverColumn(irr::u8 player, irr::u8 column)
        {
            // Hovers and clicks pass the same turn gate as drops. They change no board state and
            // are relayed with the column unchecked.
            if (board.activePlayer == NoPlayer || player != board.activePlayer)
                return;
            std::wstringstream text;
            text << L"CCommandGameLogic: Player " << static_cast<int>(player) << L" has hovered column "
                 << static_cast<int>(column);
            logLine(text, irr::ELL_INFORMATION);
            sendColumnHovered(player, column);
        }

        void CCommandGameLogic::onClickColumn(irr::u8 player, irr::u8 column)
        {
            if (board.activePlayer == NoPlayer || player != board.activePlayer)
                return;
            std::wstringstream text;
            text << L"CCommandGameLogic: Player " << static_cast<int>(player) << L" has clicked column "
                 << static_cast<int>(column);
            logLine(text, irr::ELL_INFORMATION);
            sendColumnClicked(player, column);
        }

        void CCommandGameLogic::finishGame(int checkResult)
        {
            // checkBoard's winners pass straight through, and its full-board value 3 becomes
            // ResultDraw; 0 (the game goes on) sends nothing.
            if (checkResult == 1 || checkResult == 2)
                sendGameFinished(static_cast<irr::s8>(checkResult));
            else if (checkResult == 3)
                sendGameFinished(ResultDraw);
        }

        int CCommandGameLogic::checkBoard()
        {
            // Directions as (row step, column step): up, right, up and right, up and left.
            static const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            // Starts as "board full" and drops to 0 at the first empty cell, but the scan goes on,
            // since a line can exist on a board with gaps.
            int result = 3;
            for (int r = 0; r < BoardRows; ++r)
            {
                for (int c = 0; c < BoardColumns; ++c)
                {
                    const irr::u8 v = board.cells[boardCellIndex(c, r)];
                    if (v == 0)
                    {
                        result = 0;
                        continue;
                    }
                    // Every direction has a row step of 0 or 1, so only the upper row bound and
                    // both column bounds need checking. Each line is therefore found from its
                    // lowest cell, or for a horizontal line from its leftmost cell.
                    for (const auto& step : steps)
                    {
                        irr::core::vector2di line[4] = {irr::core::vector2di(c, r)};
                        int count = 1;
                        int row = r + step[0];
                        int column = c + step[1];
                        // Walks at most three cells past the start. Example: player 1 in row 0,
                        // columns 2 to 5. From (2, 0) the step (0, 1) collects columns 3, 4 and 5,
                        // count reaches 4, and the cells (2,0), (3,0), (4,0), (5,0) go up as X
                        // column, Y row.
                        while (count < 4 && row < BoardRows && column >= 0 && column < BoardColumns &&
                               board.cells[boardCellIndex(column, row)] == v)
                        {
                            line[count++] = irr::core::vector2di(column, row);
                            row += step[0];
                            column += step[1];
                        }
                        if (count == 4)
                        {
                            sendWinStreak(line[0], line[1], line[2], line[3]);
                            // The first line found ends the scan; a run longer than four reports
                            // only its first four cells.
                            return v == 1 ? 1 : 2;
                        }
                    }
                }
            }
            return result;
        }
    }
}
