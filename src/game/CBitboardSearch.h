#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // The computer player's column search on bitboards. It chooses exactly the column of the
        // plain search of CCommandAIInput (immediate win, then block, then alpha-beta over the
        // columns 3, 2, 4, 1, 5, 0, 6 with the same scores and ties), only faster:
        // - the board is two 49-bit masks (7 bits per column, the 7th always clear), so a four in
        //   a line and every cell that would complete one are found with a few shifts;
        // - each of the 69 windows of four keeps its (own, opponent) coin count, so a trial coin
        //   changes the evaluation by table look-ups over the at most 13 windows through its cell;
        // - a node whose mover can win at once, or must block the only immediate threat, or
        //   faces two threats, gets its exact value without searching the other columns, and the
        //   leaves of the last ply are scored by those look-ups alone. A node's result is thus
        //   its exact value or, outside the (alpha, beta) window, a bound on the same side, as in
        //   the plain search, so the column chosen at the top is always the same.
        // Works in place on fixed-size arrays; allocates nothing.
        class CBitboardSearch
        {
        public:
            // True when the fast search applies: own id 1 or 2, every cell 0, 1 or 2, each column
            // filled from the bottom up to its height, neither player with a line of four yet, and
            // a depth of at least 1. Other boards go to the plain search.
            static bool canSearch(const irr::u8* cells, const irr::u8* heights, irr::u8 own, int depth);

            // The chosen column, or 255 when every column is full. Requires canSearch. When nodes
            // is given, the number of positions visited is added to it.
            static irr::u8 searchColumn(const irr::u8* cells, const irr::u8* heights, irr::u8 own, int depth,
                                        irr::u64* nodes = nullptr);
        };
    }
}
