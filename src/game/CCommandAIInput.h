#pragma once
#include <string>
#include <ITimer.h>
#include "game/IAiInput.h"
#include "game/CBitboardSearch.h"
#include "game/CPlainSearch.h"
#include "game/SGameBoard.h"

namespace vostrel
{
    namespace command
    {
        // A computer player. It registers like a person, keeps its own copy of the board from the
        // referee's drops, and when its turn begins it picks a column at once, then plays it after
        // 1 to 3 seconds of "thinking" while pointing at random columns, through the same hover,
        // click and drop requests as a person. Levels: 0 or less a mix of random moves and simple
        // rules, 1 an alpha-beta search four plies deep, 2 or more seven plies deep.
        // Random numbers come from drawRandom (game/drawRandom.h).
        class CCommandAIInput : public IAiInput
        {
        public:
            // The timer is not owned; without one the player never moves.
            CCommandAIInput(const std::string& newName, const std::string& newUuid, int newLevel,
                            irr::ITimer* newTimer);

            void onStartGame() override;
            void onPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId) override;
            void onActivePlayer(irr::s8 player) override;
            void onCoinDropped(irr::s8 player, irr::u8 column) override;
            void step() override;

            // A random column that can take a coin (on the own copy), 255 if none.
            irr::u8 randomColumn();
            // The column for this turn according to the level; may draw random numbers.
            irr::u8 chooseColumn();
            // Either player has four in a line on the own copy, or every column is full.
            bool isGameOver() const;
            // The search of the levels: immediate win, else block, else the best column of an
            // alpha-beta search of the given depth (ties keep the earlier of 3, 2, 4, 1, 5, 0, 6);
            // a random column (255) when the board is full. CBitboardSearch does it wherever it
            // applies, CPlainSearch (which chooses the same columns) otherwise.
            irr::u8 searchColumn(int depth);

            // The rules of the plain search, on a board of 42 cells (row * 7 + column) and 7 column
            // heights; see CPlainSearch, which they forward to.
            static bool hasFourInLine(const irr::u8* cells, irr::u8 player)
            {
                return CPlainSearch::hasFourInLine(cells, player);
            }
            static int scoreWindow(irr::u8 a, irr::u8 b, irr::u8 c, irr::u8 d, irr::u8 own, irr::u8 opponent)
            {
                return CPlainSearch::scoreWindow(a, b, c, d, own, opponent);
            }
            static int evaluateBoard(const irr::u8* cells, irr::u8 own, irr::u8 opponent)
            {
                return CPlainSearch::evaluateBoard(cells, own, opponent);
            }
            static int alphaBeta(irr::u8* cells, irr::u8* heights, int depth, int alpha, int beta, bool maximising,
                                 irr::u8 own, irr::u8 opponent)
            {
                return CPlainSearch::alphaBeta(cells, heights, depth, alpha, beta, maximising, own, opponent);
            }

            irr::u8 getPlayerId() const { return playerId; }
            bool isActive() const { return active; }
            int getLevel() const { return level; }
            irr::u32 getMoveTime() const { return moveTime; }
            irr::u8 getChosenColumn() const { return chosenColumn; }
            const irr::u8* getCells() const { return cells; }
            const irr::u8* getColumnHeights() const { return columnHeights; }

        private:
            // Asks the main loop to step again when the next hover, unhover or move is due.
            void askForNextStep(irr::u32 now);
            irr::u8 opponentId() const { return playerId == 1 ? 2 : 1; }
            bool isPlayable(irr::u8 column) const;
            // Sends the un-hover and ends the turn.
            void leaveBoard();
            // Draws the next hover period from now.
            void drawHoverPeriod(irr::u32 now);
            // A coin of the player in the column (not full) makes four in a line.
            bool wouldWin(int column, irr::u8 player);

            std::string name;
            std::string uuid;
            irr::u8 playerId;
            bool active;
            irr::ITimer* timer;
            int level;
            irr::u32 moveTime;
            irr::u32 nextHoverTime;
            irr::u32 unhoverTime;
            irr::u8 hoveredColumn;
            irr::u8 chosenColumn;
            bool unhovered;
            irr::u8 columnHeights[BoardColumns];
            irr::u8 cells[BoardCells];
            // The fast search with its table, kept from turn to turn so that a turn allocates nothing.
            CBitboardSearch bitboardSearch;
        };
    }
}
