#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // The computer player's column search written plainly from its rules (SSearchRules): an
        // alpha-beta search over a board of 42 cells (row * 7 + column) and 7 column heights that
        // places trial coins into the board and takes them back before it returns. It is the
        // player's fall-back for boards the fast CBitboardSearch does not take, and the yardstick
        // the fast search is measured against.
        class CPlainSearch
        {
        public:
            // True if one of the 69 windows of four holds the player's id in all four cells.
            static bool hasFourInLine(const irr::u8* cells, irr::u8 player);
            // Score of the window of the four cell values (SSearchRules::windowScore).
            static int scoreWindow(irr::u8 a, irr::u8 b, irr::u8 c, irr::u8 d, irr::u8 own, irr::u8 opponent);
            // Centre coins (column 3: 6, columns 2 and 4: 2) plus the scores of all 69 windows.
            static int evaluateBoard(const irr::u8* cells, irr::u8 own, irr::u8 opponent);
            // The alpha-beta search of one node; when nodes is given, every call adds one to it.
            static int alphaBeta(irr::u8* cells, irr::u8* heights, int depth, int alpha, int beta, bool maximising,
                                 irr::u8 own, irr::u8 opponent, irr::u64* nodes = nullptr);
            // Immediate win, else block, else the best column of an alpha-beta search of the given
            // depth (ties keep the earlier of 3, 2, 4, 1, 5, 0, 6); 255 when every column is full.
            static irr::u8 searchColumn(irr::u8* cells, irr::u8* heights, irr::u8 own, int depth,
                                        irr::u64* nodes = nullptr);
        };
    }
}
