#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // The board shared by the referee, the computer player and the scene: 7 columns (0 left to
        // 6 right) and 6 rows (0 at the bottom to 5), one byte per cell at index row * 7 + column.
        // A cell holds 0 (empty) or the id of the player whose coin it is (1 or 2).
        const irr::u8 BoardColumns = 7;
        const irr::u8 BoardRows = 6;
        const irr::u8 BoardCells = 42;

        // Column value meaning "no column" (a player points at nothing).
        const irr::u8 NoColumn = 255;
        // Player id meaning "no player" (the referee's active player between games).
        const irr::u8 NoPlayer = 0;
        // Game result of a full board without a line of four; otherwise the result is the winner's id.
        const irr::s8 ResultDraw = 0;

        // Whether a column named in a message exists on the board. A hover may also name NoColumn
        // (the pointer has left the board); a click or a drop may not. Both sides of a network
        // game check what the other sends with these.
        inline bool isBoardColumn(int column) { return column >= 0 && column < BoardColumns; }
        inline bool isHoverColumn(int column) { return isBoardColumn(column) || column == NoColumn; }

        inline int boardCellIndex(int column, int row) { return row * BoardColumns + column; }

        // True when every column of heights (coins per column, BoardColumns entries) is full.
        inline bool allColumnsFull(const irr::u8* heights)
        {
            for (int c = 0; c < BoardColumns; ++c)
                if (heights[c] < BoardRows)
                    return false;
            return true;
        }

        // The referee's authoritative board; zeroed on construction.
        struct SGameBoard
        {
            SGameBoard() : cells(), activePlayer(NoPlayer) {}

            irr::u8 cells[BoardCells];
            // 1 or 2 while a game runs, 0 before the start and after the end.
            irr::u8 activePlayer;
        };
    }
}
