/*
 * Picks a column for a four-in-a-line board game by depth-limited alpha-beta over bitboards, kept
 * as the benchmark's reference search. searchColumn checks the input with canSearch and copies it
 * into an SSearch, which holds two coin masks, the column heights, a coin-count state per window
 * and a running evaluation from the own player's side. It then takes an immediate win, else blocks
 * a threat, else searches every open column. The search moves by place and takeBack, which update
 * windowState and the evaluation through per-cell look-ups in the shared STables, built once on
 * first use. Values beyond WinScore mean a forced line of four, and they are larger the sooner it
 * comes.
 */
#include "CPreviousBitboardSearch.h"
#include "game/SGameBoard.h"
#include "game/SSearchRules.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            using irr::s32;
            using irr::u64;
            using irr::u8;

            const int WinScore = SSearchRules::WinScore;
            const int InfiniteScore = SSearchRules::InfiniteScore;
            const auto& SearchOrder = SSearchRules::ColumnOrder;

            const int WindowCount = SSearchRules::WindowCount;
            // At most 13 windows pass through one cell.
            const int WindowsPerCell = 13;
            // Window state = own coins + 5 * opponent coins.
            const int StateCount = 32;

            // Bit of column c and row r: c * 7 + r (the 7th bit of each column stays clear).
            const u64 BottomRow = 0x0040810204081ULL;
            // Multiplying by 0x3F copies each bottom bit into the five bits above it, so the mask
            // covers six rows per column and leaves the seventh bit of each column clear.
            const u64 BoardMask = BottomRow * 0x3FULL;

            inline u64 cellBit(int column, int row) { return 1ULL << (column * 7 + row); }

            // Look-up tables shared by every search, built from SSearchRules: the windows through
            // each cell, the cells of each window, the score of each window state, what one more
            // own or opponent coin changes in that score, and the centre weight of each cell.
            struct STables
            {
                u8 windowsOfCell[BoardCells][WindowsPerCell];
                u8 windowCount[BoardCells];
                u8 windowCells[WindowCount][4];
                s32 score[StateCount];
                s32 ownDelta[StateCount];
                s32 opponentDelta[StateCount];
                s32 centre[BoardCells];

                // Value-initialisation zeroes every array, so windowCount starts at 0 for the
                // appends below, and score entries for impossible states (mine + theirs > 4) stay
                // 0.
                STables()
                    : windowsOfCell(), windowCount(), windowCells(), score(), ownDelta(), opponentDelta(), centre()
                {
                    for (int w = 0; w < WindowCount; ++w)
                        for (int k = 0; k < 4; ++k)
                        {
                            const int cell = SSearchRules::windows()[w].cells[k];
                            windowCells[w][k] = static_cast<u8>(cell);
                            // windowCount[cell] doubles as the append position, so WindowsPerCell
                            // must be at least the largest number of windows through any cell.
                            windowsOfCell[cell][windowCount[cell]++] = static_cast<u8>(w);
                        }

                    for (int mine = 0; mine <= 4; ++mine)
                        for (int theirs = 0; mine + theirs <= 4; ++theirs)
                            score[mine + 5 * theirs] = SSearchRules::windowScore(mine, theirs, 4 - mine - theirs);
                    // Deltas exist only for states with a free place (mine + theirs < 4), and
                    // those are the only states delta reads, because it is asked only about empty
                    // cells. Example: state 7 (two own, one opponent) gets ownDelta = score[8] -
                    // score[7] and opponentDelta = score[12] - score[7].
                    for (int mine = 0; mine <= 4; ++mine)
                        for (int theirs = 0; mine + theirs < 4; ++theirs)
                        {
                            const int state = mine + 5 * theirs;
                            ownDelta[state] = score[state + 1] - score[state];
                            opponentDelta[state] = score[state + 5] - score[state];
                        }
                    for (int cell = 0; cell < BoardCells; ++cell)
                        centre[cell] = SSearchRules::centreWeight(cell % BoardColumns);
                }
            };

            // Built on the first call and kept for the process; C++ initialises a function-local
            // static once, even with concurrent callers.
            const STables& tables()
            {
                static const STables t;
                return t;
            }

            // Each first shift pairs a coin with its neighbour in one direction: 7 along a row, 6
            // and 8 along the diagonals, 1 up a column. The second shift pairs the pairs two steps
            // apart, so any bit left means four in a line. The clear seventh bit per column keeps
            // vertical and diagonal runs from wrapping into the next column.
            inline bool hasFour(u64 b)
            {
                u64 m = b & (b >> 7);
                if (m & (m >> 14))
                    return true;
                m = b & (b >> 6);
                if (m & (m >> 12))
                    return true;
                m = b & (b >> 8);
                if (m & (m >> 16))
                    return true;
                m = b & (b >> 1);
                return (m & (m >> 2)) != 0;
            }

            // Every empty cell (playable or not) that would give the owner of b a line of four.
            inline u64 completingCells(u64 b, u64 occupied)
            {
                // Vertically, only the cell with three own coins right below it can complete four,
                // since a column fills from the bottom.
                u64 r = (b << 1) & (b << 2) & (b << 3);
                // For every other direction, q marks cells with own coins one and two steps away
                // on one side. A third coin three steps away on that side gives the pattern xxx_,
                // and one step away on the other side gives xx_x; the mirrored q covers _xxx and
                // x_xx.
                u64 q = (b << 7) & (b << 14);
                r |= q & (b << 21);
                r |= q & (b >> 7);
                q = (b >> 7) & (b >> 14);
                r |= q & (b << 7);
                r |= q & (b >> 21);
                q = (b << 6) & (b << 12);
                r |= q & (b << 18);
                r |= q & (b >> 6);
                q = (b >> 6) & (b >> 12);
                r |= q & (b << 6);
                r |= q & (b >> 18);
                q = (b << 8) & (b << 16);
                r |= q & (b << 24);
                r |= q & (b >> 8);
                q = (b >> 8) & (b >> 16);
                r |= q & (b << 8);
                r |= q & (b >> 24);
                // BoardMask ^ occupied is the set of empty board cells, which also drops bits
                // shifted into the clear seventh bits or off the board.
                return r & (BoardMask ^ occupied);
            }

            // Adding one bottom bit per column carries through that column's filled run to its
            // lowest empty cell. For example, a column holding rows 0 and 1 (011) becomes 100,
            // which is row 2. A full column carries into its clear seventh bit, which the mask
            // removes. This holds only when columns are filled from the bottom, as canSearch
            // checks.
            inline u64 playableCells(u64 occupied) { return (occupied + BottomRow) & BoardMask; }

            // Requires a non-zero bit, because __builtin_ctzll of 0 is undefined.
            inline int columnOfBit(u64 bit) { return __builtin_ctzll(bit) / 7; }

            // Mutable search state, all from the own player's side. coins, heights and windowState
            // change only through place and takeBack, and evaluation stays the sum of the signed
            // centre weights and of score[windowState] over all windows.
            struct SSearch
            {
                const STables& t;
                u64 coins[2]; // [0] own, [1] opponent
                u8 heights[BoardColumns];
                // Own coins + 5 * opponent coins per window, used as the index into score,
                // ownDelta and opponentDelta.
                u8 windowState[WindowCount];
                int evaluation;
                int coinCount;
                // Counts every search node and every scored leaf; searchColumn adds the total to
                // the caller's counter.
                u64 nodes;

                explicit SSearch(const STables& tables)
                    : t(tables), coins(), heights(), windowState(), evaluation(0), coinCount(0), nodes(0)
                {}

                // Change of the evaluation if player `who` (0 own, 1 opponent) puts a coin on the cell.
                template <int WHO>
                inline int delta(int cell) const
                {
                    // Summing the deltas of the cell's windows equals re-scoring them, at the cost
                    // of at most 13 look-ups. The cell must be empty, so every state read still
                    // has a free place.
                    const u8* w = t.windowsOfCell[cell];
                    const s32* d = WHO == 0 ? t.ownDelta : t.opponentDelta;
                    int sum = WHO == 0 ? t.centre[cell] : -t.centre[cell];
                    for (int i = 0, n = t.windowCount[cell]; i < n; ++i)
                        sum += d[windowState[w[i]]];
                    return sum;
                }

                template <int WHO>
                inline void place(int column)
                {
                    const int row = heights[column];
                    const int cell = boardCellIndex(column, row);
                    // delta must read windowState before the loop below adds the coin to it.
                    evaluation += delta<WHO>(cell);
                    const u8* w = t.windowsOfCell[cell];
                    for (int i = 0, n = t.windowCount[cell]; i < n; ++i)
                        windowState[w[i]] += WHO == 0 ? 1 : 5;
                    coins[WHO] |= cellBit(column, row);
                    ++heights[column];
                    ++coinCount;
                }

                template <int WHO>
                inline void takeBack(int column, int savedEvaluation)
                {
                    const int row = --heights[column];
                    const int cell = boardCellIndex(column, row);
                    const u8* w = t.windowsOfCell[cell];
                    for (int i = 0, n = t.windowCount[cell]; i < n; ++i)
                        windowState[w[i]] -= WHO == 0 ? 1 : 5;
                    coins[WHO] &= ~cellBit(column, row);
                    --coinCount;
                    // Restoring the saved value instead of subtracting the delta keeps the
                    // evaluation exact without a second pass over the windows.
                    evaluation = savedEvaluation;
                }

                // Value of the position after the mover (own when MAXIMISING) drops into the
                // column; the caller knows that this coin does not win.
                template <bool MAXIMISING>
                inline int child(int column, int depth, int alpha, int beta)
                {
                    const int saved = evaluation;
                    place<MAXIMISING ? 0 : 1>(column);
                    int value;
                    // A full board also ends the line here, because search requires a free cell.
                    if (depth - 1 <= 0 || coinCount == BoardCells)
                    {
                        ++nodes;
                        value = evaluation;
                    }
                    else
                        value = search<!MAXIMISING>(depth - 1, alpha, beta);
                    takeBack<MAXIMISING ? 0 : 1>(column, saved);
                    return value;
                }

                // A node of the plain search with depth >= 1, no line of four on the board and at
                // least one free cell. Returns its value, or for a value outside (alpha, beta) a
                // bound on the same side, as the plain alpha-beta does.
                template <bool MAXIMISING>
                int search(int depth, int alpha, int beta)
                {
                    ++nodes;
                    const int me = MAXIMISING ? 0 : 1;
                    const u64 occupied = coins[0] | coins[1];
                    // The win value grows with the remaining depth, so a nearer win scores higher.
                    // For example, at depth 3 a mover who can complete four at once makes the node
                    // worth WinScore + 2 to the own side.
                    const u64 playable = playableCells(occupied);
                    // A winning coin of the mover is the best this node can get.
                    if (completingCells(coins[me], occupied) & playable)
                        return MAXIMISING ? depth - 1 + WinScore : -(depth - 1) - WinScore;

                    // At depth 1 every child is a leaf, so its value is the evaluation plus the
                    // coin's delta, found without placing the coin; each leaf counts as one node,
                    // as in child.
                    if (depth == 1)
                    {
                        // Only leaves below: each is the evaluation after one coin.
                        int best = MAXIMISING ? -InfiniteScore : InfiniteScore;
                        for (int column : SearchOrder)
                        {
                            const int row = heights[column];
                            if (row >= BoardRows)
                                continue;
                            ++nodes;
                            const int cell = boardCellIndex(column, row);
                            if (MAXIMISING)
                            {
                                const int value = evaluation + delta<0>(cell);
                                best = value > best ? value : best;
                                if (best >= beta)
                                    break;
                            }
                            else
                            {
                                const int value = evaluation + delta<1>(cell);
                                best = value < best ? value : best;
                                if (best <= alpha)
                                    break;
                            }
                        }
                        return best;
                    }

                    // Reached only at depth 2 or more, after the mover's own win has been ruled
                    // out.
                    const u64 threats = completingCells(coins[1 - me], occupied) & playable;
                    if (threats != 0)
                    {
                        // Every column but the threatened one loses at once to the other player,
                        // which is the worst value of this subtree; two threats cannot both be met.
                        if ((threats & (threats - 1)) != 0)
                        {
                            // threats & (threats - 1) is non-zero when more than one bit is set.
                            // The returned value is what child would find, the opponent winning at
                            // depth - 1. For example, at depth 4 this is -2 - WinScore to the
                            // maximiser.
                            nodes += 1;
                            return MAXIMISING ? -(depth - 2) - WinScore : depth - 2 + WinScore;
                        }
                        // With one threat the mover has to block it. The mover has no win here, so
                        // child's precondition holds.
                        return child<MAXIMISING>(columnOfBit(threats), depth, alpha, beta);
                    }

                    int best = MAXIMISING ? -InfiniteScore : InfiniteScore;
                    for (int column : SearchOrder)
                    {
                        if (heights[column] >= BoardRows)
                            continue;
                        const int value = child<MAXIMISING>(column, depth, alpha, beta);
                        if (MAXIMISING)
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
            };
        }

        // (v != 0) != (r < heights[c]) rejects both a gap below a column's height and a coin above
        // it. hasFour then runs on masks in the same c * 7 + r layout that the search uses.
        bool CPreviousBitboardSearch::canSearch(const u8* cells, const u8* heights, u8 own, int depth)
        {
            if (cells == nullptr || heights == nullptr || (own != 1 && own != 2) || depth < 1)
                return false;
            u64 player[2] = {0, 0};
            for (int c = 0; c < BoardColumns; ++c)
            {
                if (heights[c] > BoardRows)
                    return false;
                for (int r = 0; r < BoardRows; ++r)
                {
                    const u8 v = cells[boardCellIndex(c, r)];
                    if (v > 2 || (v != 0) != (r < heights[c]))
                        return false;
                    if (v != 0)
                        player[v - 1] |= cellBit(c, r);
                }
            }
            return !hasFour(player[0]) && !hasFour(player[1]);
        }

        u8 CPreviousBitboardSearch::searchColumn(const u8* cells, const u8* heights, u8 own, int depth, u64* nodes)
        {
            if (!canSearch(cells, heights, own, depth))
                return NoColumn;
            const STables& t = tables();
            SSearch s(t);
            const u8 opponent = own == 1 ? 2 : 1;
            int evaluation = 0;
            for (int c = 0; c < BoardColumns; ++c)
            {
                s.heights[c] = heights[c];
                s.coinCount += heights[c];
                for (int r = 0; r < heights[c]; ++r)
                {
                    const int cell = boardCellIndex(c, r);
                    // Any non-zero cell that is not own counts as the opponent's, since canSearch
                    // has limited the values to 1 and 2.
                    const int who = cells[cell] == own ? 0 : 1;
                    s.coins[who] |= cellBit(c, r);
                    evaluation += who == 0 ? t.centre[cell] : -t.centre[cell];
                }
            }
            // Windows are scored straight from the cells array, with the same weighting as place:
            // 1 per own coin and 5 per opponent coin.
            for (int w = 0; w < WindowCount; ++w)
            {
                int state = 0;
                for (int k = 0; k < 4; ++k)
                {
                    const u8 v = cells[t.windowCells[w][k]];
                    state += v == own ? 1 : v == opponent ? 5 : 0;
                }
                s.windowState[w] = static_cast<u8>(state);
                evaluation += t.score[state];
            }
            s.evaluation = evaluation;

            const u64 occupied = s.coins[0] | s.coins[1];
            const u64 playable = playableCells(occupied);
            u8 chosen = NoColumn;
            // With no playable cell every column is full, and chosen stays NoColumn.
            if (playable != 0)
            {
                const u64 wins = completingCells(s.coins[0], occupied) & playable;
                const u64 threats = completingCells(s.coins[1], occupied) & playable;
                // An immediate win takes the first winning column in SearchOrder. Failing that,
                // the first threatened column is blocked, even when two threats mean the game is
                // lost. Both choices skip the search and add no nodes.
                for (int column : SearchOrder)
                    if (chosen == NoColumn && (wins & cellBit(column, s.heights[column])) != 0)
                        chosen = static_cast<u8>(column);
                for (int column : SearchOrder)
                    if (chosen == NoColumn && (threats & cellBit(column, s.heights[column])) != 0)
                        chosen = static_cast<u8>(column);
                if (chosen == NoColumn)
                {
                    // The root raises alpha but keeps beta at InfiniteScore, so no root column is
                    // cut off, and each later child is searched with the best value so far as its
                    // lower bound.
                    int best = -InfiniteScore;
                    int alpha = -InfiniteScore;
                    for (int column : SearchOrder)
                    {
                        if (s.heights[column] >= BoardRows)
                            continue;
                        // The root coin counts as the first ply, so at depth 1 each column's value
                        // is just the evaluation after that coin.
                        const int value = s.child<true>(column, depth, alpha, InfiniteScore);
                        // chosen == NoColumn makes the first open column the choice even if its
                        // value is -InfiniteScore. The strict > keeps the earlier column in
                        // SearchOrder on ties; for example, equal values in columns 3 and 2 choose
                        // 3.
                        if (value > best || chosen == NoColumn)
                        {
                            best = value;
                            chosen = static_cast<u8>(column);
                        }
                        alpha = value > alpha ? value : alpha;
                    }
                }
            }
            if (nodes != nullptr)
                *nodes += s.nodes;
            return chosen;
        }
    }
}
