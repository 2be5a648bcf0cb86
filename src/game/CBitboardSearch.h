#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // The computer player's column search on bitboards. It chooses exactly the column of the
        // plain search (CPlainSearch: immediate win, then block, then alpha-beta over the columns
        // 3, 2, 4, 1, 5, 0, 6 with the scores of SSearchRules and the strict tie rule at the top),
        // only faster:
        // - the board is two 49-bit masks (7 bits per column, the 7th always clear), so a four in
        //   a line and every cell that would complete one are found with a few shifts, and a node
        //   gets the mover's such cells from its parent;
        // - each of the 69 windows of four keeps its (own, opponent) coin count, so a trial coin
        //   changes the evaluation by table look-ups over the at most 13 windows through its cell,
        //   and a placed coin steps all counts with a few vector additions;
        // - a node whose mover can win at once, or must block the only immediate threat, or
        //   faces two threats, gets its exact value without searching the other columns, and the
        //   leaves of the last ply are scored by those look-ups alone;
        // - below the top, the columns are tried best first: the column a transposition table
        //   remembers for the position, then, higher up the tree, columns that make an immediate
        //   threat and those that raise the evaluation most, and next to the last ply the killer
        //   columns of the ply; the table keeps exact values, lower and upper bounds per exact
        //   position and is used only at the same remaining depth within one search;
        // - at the top, every column after the first is first tested with a null window against
        //   the best value so far and searched exactly only when it beats it.
        // None of this changes a value that decides the column at the top: a node's result is its
        // exact value or, outside the (alpha, beta) window, a bound on the same side.
        // The table is part of the object (64 KiB); a search allocates nothing.
        class CBitboardSearch
        {
        public:
            CBitboardSearch();

            // True when the fast search applies: own id 1 or 2, every cell 0, 1 or 2, each column
            // filled from the bottom up to its height, neither player with a line of four yet, and
            // a depth of at least 1. Other boards go to the plain search.
            static bool canSearch(const irr::u8* cells, const irr::u8* heights, irr::u8 own, int depth);

            // The chosen column, or 255 when every column is full. Requires canSearch. When nodes
            // is given, the number of positions visited is added to it.
            irr::u8 searchColumn(const irr::u8* cells, const irr::u8* heights, irr::u8 own, int depth,
                                 irr::u64* nodes = nullptr);

            // One slot of the transposition table.
            struct SEntry
            {
                irr::u64 key; // the position (see the search), 0 for an empty slot
                irr::s32 value; // from the mover's point of view
                irr::u16 generation; // the search that wrote it
                irr::u8 depth; // remaining depth
                irr::u8 boundAndMove; // bound kind (low 2 bits) and best column (<< 2)
            };
            static const int TableBits = 12;
            static const int TableSize = 1 << TableBits;

        private:
            SEntry table[TableSize];
            // Entries of other generations are stale; 0 marks the cleared table.
            irr::u16 generation;
        };
    }
}
