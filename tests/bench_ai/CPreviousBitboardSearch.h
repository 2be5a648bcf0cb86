#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // The bitboard search as it was before the transposition table and the move ordering:
        // the benchmark's yardstick for the current CBitboardSearch. It chooses the same columns.
        // - the board is two 49-bit masks (7 bits per column, the 7th always clear), so a four in
        //   a line and every cell that would complete one are found with a few shifts;
        // - each of the 69 windows of four keeps its (own, opponent) coin count, so a trial coin
        //   changes the evaluation by table look-ups over the at most 13 windows through its cell;
        // - a node whose mover can win at once, or must block the only immediate threat, or
        //   faces two threats, gets its exact value without searching the other columns, and the
        //   leaves of the last ply are scored by those look-ups alone; the columns are always
        //   tried in the order 3, 2, 4, 1, 5, 0, 6.
        class CPreviousBitboardSearch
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
