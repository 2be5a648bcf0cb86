#include "game/CBitboardSearch.h"
#include <cstring>
#include "game/SGameBoard.h"
#include "game/SSearchRules.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            using irr::s32;
            using irr::u16;
            using irr::u64;
            using irr::u8;

            const int WinScore = SSearchRules::WinScore;
            const int InfiniteScore = SSearchRules::InfiniteScore;
            const auto& SearchOrder = SSearchRules::ColumnOrder;

            const int WindowCount = SSearchRules::WindowCount;
            // At most 13 windows pass through one cell; a cell's list is padded to a multiple
            // of 4 with the padding window, which holds a coin of each player for ever, so that
            // its score and its changes are 0.
            const int WindowsPerCell = 16;
            const int PaddingWindow = SSearchRules::WindowCount;
            // Window state = own coins + 5 * opponent coins.
            const int StateCount = 32;
            const int PaddingState = 1 + 5 * 1;
            // The window states with the padding window, rounded up to whole 16-byte vectors:
            // a coin changes all of them by one vector addition per 16 windows.
            const int StateBytes = 80;
            typedef u8 SStateVector __attribute__((vector_size(16)));
            static_assert(SSearchRules::windowScore(2, 1, 1) == SSearchRules::windowScore(1, 1, 2) &&
                              SSearchRules::windowScore(1, 2, 1) == SSearchRules::windowScore(1, 1, 2),
                          "a coin in a window both players hold changes nothing");

            // Bit of column c and row r: c * 7 + r (the 7th bit of each column stays clear).
            const u64 BottomRow = 0x0040810204081ULL;
            const u64 BoardMask = BottomRow * 0x3FULL;

            inline u64 cellBit(int column, int row) { return 1ULL << (column * 7 + row); }

            struct STables
            {
                u8 windowsOfCell[BoardCells][WindowsPerCell];
                u8 windowCount[BoardCells];
                u8 paddedCount[BoardCells]; // windowCount rounded up to a multiple of 4
                u8 windowCells[WindowCount][4];
                u64 windowBits[WindowCount]; // the window's cells on the bitboard
                // What a coin of player WHO on the cell adds to each window state: 1 (own) or 5
                // (opponent) in the windows through the cell, else 0.
                alignas(16) u8 stateStep[2][BoardCells][StateBytes];
                s32 score[StateCount];
                s32 ownDelta[StateCount];
                s32 opponentDelta[StateCount];
                s32 centre[BoardCells];
                // The windows two cells share (at most three: the cells lie on one line).
                u8 sharedWindows[BoardCells][BoardCells][3];
                u8 sharedCount[BoardCells][BoardCells];

                STables()
                    : windowsOfCell(), windowCount(), paddedCount(), windowCells(), windowBits(), stateStep(), score(),
                      ownDelta(), opponentDelta(), centre(), sharedWindows(), sharedCount()
                {
                    for (int w = 0; w < WindowCount; ++w)
                        for (int k = 0; k < 4; ++k)
                        {
                            const int cell = SSearchRules::windows()[w].cells[k];
                            windowCells[w][k] = static_cast<u8>(cell);
                            windowBits[w] |= cellBit(cell % BoardColumns, cell / BoardColumns);
                            windowsOfCell[cell][windowCount[cell]++] = static_cast<u8>(w);
                            stateStep[0][cell][w] = 1;
                            stateStep[1][cell][w] = 5;
                        }
                    for (int cell = 0; cell < BoardCells; ++cell)
                    {
                        paddedCount[cell] = static_cast<u8>((windowCount[cell] + 3) / 4 * 4);
                        for (int i = windowCount[cell]; i < WindowsPerCell; ++i)
                            windowsOfCell[cell][i] = static_cast<u8>(PaddingWindow);
                    }

                    for (int mine = 0; mine <= 4; ++mine)
                        for (int theirs = 0; mine + theirs <= 4; ++theirs)
                            score[mine + 5 * theirs] = SSearchRules::windowScore(mine, theirs, 4 - mine - theirs);
                    for (int mine = 0; mine <= 4; ++mine)
                        for (int theirs = 0; mine + theirs < 4; ++theirs)
                        {
                            const int state = mine + 5 * theirs;
                            ownDelta[state] = score[state + 1] - score[state];
                            opponentDelta[state] = score[state + 5] - score[state];
                        }
                    for (int cell = 0; cell < BoardCells; ++cell)
                        centre[cell] = SSearchRules::centreWeight(cell % BoardColumns);
                    for (int a = 0; a < BoardCells; ++a)
                        for (int b = 0; b < BoardCells; ++b)
                            for (int i = 0; i < windowCount[a] && a != b; ++i)
                                for (int j = 0; j < windowCount[b]; ++j)
                                    if (windowsOfCell[a][i] == windowsOfCell[b][j] && sharedCount[a][b] < 3)
                                        sharedWindows[a][b][sharedCount[a][b]++] = windowsOfCell[a][i];
                }
            };

            const STables& tables()
            {
                static const STables t;
                return t;
            }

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
                u64 r = (b << 1) & (b << 2) & (b << 3);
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
                return r & (BoardMask ^ occupied);
            }

            inline u64 playableCells(u64 occupied) { return (occupied + BottomRow) & BoardMask; }

            inline int columnOfBit(u64 bit) { return __builtin_ctzll(bit) / 7; }

            // Stands for completing cells not taken yet (completingCells never gives a cell
            // outside the board).
            const u64 UnknownCells = ~0ULL;

            enum EBound
            {
                BOUND_EXACT = 0,
                BOUND_LOWER = 1,
                BOUND_UPPER = 2
            };

            // The columns of one node in the order they are tried: higher priority first, equal
            // priorities in the order they were added.
            struct SMoveList
            {
                u8 column[BoardColumns];
                int priority[BoardColumns];
                int count = 0;

                void add(int c, int p)
                {
                    int i = count++;
                    for (; i > 0 && priority[i - 1] < p; --i)
                    {
                        column[i] = column[i - 1];
                        priority[i] = priority[i - 1];
                    }
                    column[i] = static_cast<u8>(c);
                    priority[i] = p;
                }

                // Last, without a priority: for a list built in its order, never mixed with add.
                void append(int c) { column[count++] = static_cast<u8>(c); }
            };

            // Move priorities below the top. The column the table remembers goes first. At a
            // remaining depth of ThreatDepth or more, a column gains PriorityThreat per
            // immediate threat it makes (one or two); from EvaluationDepth up, the change of the
            // evaluation its coin makes for the mover (always far below PriorityThreat) orders
            // the rest. Closer to the leaves, the ply's two killers come next, then the rest in
            // the search order.
            const int PriorityTable = 1 << 24;
            const int PriorityThreat = 1 << 16;
            const int ThreatDepth = 4;
            // Marks an evaluation change not yet taken (beyond any real one).
            const int UnknownDelta = -InfiniteScore;
            const int EvaluationDepth = 3;

            struct SSearch
            {
                const STables& t;
                CBitboardSearch::SEntry* table;
                u16 generation;
                u64 coins[2]; // [0] own, [1] opponent
                u8 heights[BoardColumns];
                // The 69 windows, the padding window, and unused bytes up to a whole vector.
                alignas(16) u8 windowState[StateBytes];
                int evaluation;
                int coinCount;
                u64 nodes;
                // Per coin count (that is, per ply): the last two columns that cut off at a node
                // whose children are nodes of the last ply.
                u8 killers[BoardCells + 1][2];

                SSearch(const STables& tables, CBitboardSearch::SEntry* newTable, u16 newGeneration)
                    : t(tables), table(newTable), generation(newGeneration), coins(), heights(), windowState(),
                      evaluation(0), coinCount(0), nodes(0)
                {
                    std::memset(killers, NoColumn, sizeof(killers));
                    windowState[PaddingWindow] = PaddingState;
                }

                // Change of the evaluation if player WHO (0 own, 1 opponent) puts a coin on the cell.
                template <int WHO>
                inline int delta(int cell) const
                {
                    const u8* w = t.windowsOfCell[cell];
                    const s32* d = WHO == 0 ? t.ownDelta : t.opponentDelta;
                    int sum = WHO == 0 ? t.centre[cell] : -t.centre[cell];
                    for (int i = 0, n = t.paddedCount[cell]; i < n; i += 4)
                        sum += d[windowState[w[i]]] + d[windowState[w[i + 1]]] + d[windowState[w[i + 2]]] +
                               d[windowState[w[i + 3]]];
                    return sum;
                }

                // The empty cells that a coin of WHO on the cell makes complete a line of four,
                // beside those that already do: the other empty cell of each window through the
                // cell that holds two of WHO's coins and none of the other player's.
                template <int WHO>
                inline u64 newCompletingCells(int cell, u64 occupiedAfter) const
                {
                    const int twoCoins = WHO == 0 ? 2 : 2 * 5;
                    const u8* w = t.windowsOfCell[cell];
                    u64 cells = 0;
                    for (int i = 0, n = t.windowCount[cell]; i < n; ++i)
                        cells |= windowState[w[i]] == twoCoins ? t.windowBits[w[i]] : 0;
                    return cells & ~occupiedAfter;
                }

                // Adds (or takes back) one coin's steps to the window states, 16 at a time.
                template <bool ADD>
                inline void stepStates(const u8* step)
                {
                    for (int i = 0; i < StateBytes; i += 16)
                    {
                        SStateVector state, change;
                        std::memcpy(&state, windowState + i, 16);
                        std::memcpy(&change, step + i, 16);
                        state = ADD ? state + change : state - change;
                        std::memcpy(windowState + i, &state, 16);
                    }
                }

                // Player WHO's coin into the column; change is its delta<WHO> when the caller
                // has it, else UnknownDelta.
                template <int WHO>
                inline void place(int column, int change)
                {
                    const int row = heights[column];
                    const int cell = boardCellIndex(column, row);
                    evaluation += change != UnknownDelta ? change : delta<WHO>(cell);
                    stepStates<true>(t.stateStep[WHO][cell]);
                    coins[WHO] |= cellBit(column, row);
                    ++heights[column];
                    ++coinCount;
                }

                template <int WHO>
                inline void takeBack(int column, int savedEvaluation)
                {
                    const int row = --heights[column];
                    const int cell = boardCellIndex(column, row);
                    stepStates<false>(t.stateStep[WHO][cell]);
                    coins[WHO] &= ~cellBit(column, row);
                    --coinCount;
                    evaluation = savedEvaluation;
                }

                // The two killers of a ply are never the same column.
                inline void addKiller(int column)
                {
                    u8* k = killers[coinCount];
                    if (k[0] != column)
                    {
                        k[1] = k[0];
                        k[0] = static_cast<u8>(column);
                    }
                }

                // Value, from the point of view of the mover ME (0 own, 1 opponent), of the
                // position after ME drops into the column; the caller knows that this coin does
                // not win. The values are those of the plain search, whose maximising player is
                // own: its value v is v for own and -v for the opponent.
                // theirCells: completingCells of the other player before the coin; myCellsAfter:
                // those of ME after it, or UnknownCells; change: the coin's delta<ME>, or
                // UnknownDelta.
                template <int ME>
                inline int child(int column, int depth, int alpha, int beta, u64 theirCells,
                                 u64 myCellsAfter = UnknownCells, int change = UnknownDelta)
                {
                    const int saved = evaluation;
                    const u64 bit = cellBit(column, heights[column]);
                    place<ME>(column, change);
                    int value;
                    if (depth - 1 <= 0 || coinCount == BoardCells)
                    {
                        ++nodes;
                        value = ME == 0 ? evaluation : -evaluation;
                    }
                    else
                        value = -search<1 - ME>(depth - 1, -beta, -alpha, theirCells & ~bit, myCellsAfter);
                    takeBack<ME>(column, saved);
                    return value;
                }

                // A node of depth 1 whose mover cannot win at once: each column's value is the
                // evaluation after its coin.
                template <int ME>
                int lastPly(int beta)
                {
                    int best = -InfiniteScore;
                    for (int column : SearchOrder)
                    {
                        if (heights[column] >= BoardRows)
                            continue;
                        ++nodes;
                        const int evaluated = evaluation + delta<ME>(boardCellIndex(column, heights[column]));
                        const int value = ME == 0 ? evaluated : -evaluated;
                        if (value > best)
                        {
                            best = value;
                            if (best >= beta)
                                break;
                        }
                    }
                    return best;
                }

                // Value, from the point of view of ME, of the position after ME drops into the
                // column at a node of depth 2 (the caller knows that this coin does not win): the
                // reply that wins at once, or else the best evaluation after any reply, from the
                // bitboards and replyDelta (the change each column's reply makes before ME's coin,
                // UnknownDelta until first needed) corrected by the windows the two coins share.
                // theirCells: the empty cells that complete a line of the other player, none of
                // them playable.
                // What child() gives, without placing a coin: the exact value, or at most alpha
                // when it is at most alpha.
                template <int ME>
                inline int leafParentChild(int column, int* replyDelta, u64 theirCells, int alpha)
                {
                    constexpr int YOU = 1 - ME;
                    const int row = heights[column];
                    const int cell = boardCellIndex(column, row);
                    const u64 bit = cellBit(column, row);
                    const int after = evaluation + delta<ME>(cell);
                    ++nodes;
                    if (coinCount + 1 == BoardCells)
                        return ME == 0 ? after : -after;
                    // The other player had no playable winning cell: only the cell above the
                    // coin can be one now.
                    if (theirCells & (bit << 1) & BoardMask)
                        return -WinScore;
                    const s32* d = YOU == 0 ? t.ownDelta : t.opponentDelta;
                    const int step = ME == 0 ? 1 : 5;
                    int best = -InfiniteScore;
                    for (int reply : SearchOrder)
                    {
                        int target;
                        int change;
                        if (reply == column)
                        {
                            if (row + 1 >= BoardRows)
                                continue;
                            target = cell + BoardColumns;
                            change = delta<YOU>(target);
                        }
                        else
                        {
                            if (heights[reply] >= BoardRows)
                                continue;
                            target = boardCellIndex(reply, heights[reply]);
                            if (replyDelta[reply] == UnknownDelta)
                                replyDelta[reply] = delta<YOU>(target);
                            change = replyDelta[reply];
                        }
                        const u8* shared = t.sharedWindows[cell][target];
                        for (int i = 0, n = t.sharedCount[cell][target]; i < n; ++i)
                        {
                            const int state = windowState[shared[i]];
                            change += d[state + step] - d[state];
                        }
                        ++nodes;
                        const int evaluated = after + change;
                        const int value = YOU == 0 ? evaluated : -evaluated;
                        if (value > best)
                        {
                            best = value;
                            // A reply this good for the other player makes the column no
                            // better than alpha: a bound on the same side, as lastPly gives.
                            if (best >= -alpha)
                                break;
                        }
                    }
                    return -best;
                }

                // A node of the plain search with depth >= 1, no line of four on the board and at
                // least one free cell, as a negamax from the mover's point of view. Returns its
                // value, or for a value outside (alpha, beta) a bound on the same side.
                // myCells and theirCells: completingCells of the mover and of the other player,
                // which the parent mostly knows already; theirCells may be UnknownCells.
                template <int ME>
                int search(int depth, int alpha, int beta, u64 myCells, u64 theirCells)
                {
                    ++nodes;
                    const u64 mine = coins[ME];
                    const u64 theirs = coins[1 - ME];
                    const u64 occupied = mine | theirs;
                    const u64 playable = playableCells(occupied);
                    // A winning coin of the mover is the best this node can get.
                    if (myCells & playable)
                        return depth - 1 + WinScore;
                    if (depth == 1)
                        return lastPly<ME>(beta);

                    if (theirCells == UnknownCells)
                        theirCells = completingCells(theirs, occupied);
                    const u64 threats = theirCells & playable;
                    if (threats != 0)
                    {
                        // Every column but the threatened one loses at once to the other player,
                        // which is the worst value of this subtree; two threats cannot both be met.
                        if ((threats & (threats - 1)) != 0)
                        {
                            nodes += 1;
                            return -(depth - 2) - WinScore;
                        }
                        return child<ME>(columnOfBit(threats), depth, alpha, beta, theirCells);
                    }

                    // The position: the own coins with a marker bit on top of each column, and
                    // the mover. Unique, and never 0. Within one search the remaining depth follows
                    // from the coin count; the entry's depth is checked all the same.
                    const u64 key = ((coins[0] | (occupied + BottomRow)) << 1) | static_cast<u64>(ME);
                    CBitboardSearch::SEntry& entry =
                        table[(key * 0x9E3779B97F4A7C15ULL) >> (64 - CBitboardSearch::TableBits)];
                    const int alphaIn = alpha;
                    const int betaIn = beta;
                    int tableColumn = NoColumn;
                    if (entry.key == key && entry.generation == generation && entry.depth == static_cast<u8>(depth))
                    {
                        const int value = entry.value;
                        switch (entry.boundAndMove & 3)
                        {
                        case BOUND_EXACT: return value;
                        case BOUND_LOWER:
                            if (value >= beta)
                                return value;
                            alpha = value > alpha ? value : alpha;
                            break;
                        default:
                            if (value <= alpha)
                                return value;
                            beta = value < beta ? value : beta;
                            break;
                        }
                        tableColumn = entry.boundAndMove >> 2;
                    }

                    // Next to the leaves the replies' evaluation changes are taken once for
                    // the node: each child corrects them by the few windows its coin shares.
                    // Each is taken when a child first needs it. Higher up, what the ordering
                    // takes goes to the children: the evaluation change of each column's coin
                    // and, from ThreatDepth up, the mover's completing cells after it.
                    int replyDelta[BoardColumns];
                    int myChange[BoardColumns];
                    u64 myCellsAfter[BoardColumns];
                    if (depth == 2)
                        for (int& change : replyDelta)
                            change = UnknownDelta;
                    else
                        for (int& change : myChange)
                            change = UnknownDelta;
                    if (depth >= ThreatDepth)
                        for (u64& cells : myCellsAfter)
                            cells = UnknownCells;
                    auto value = [&](int column) {
                        return depth == 2 ? leafParentChild<ME>(column, replyDelta, theirCells, alpha)
                                          : child<ME>(column, depth, alpha, beta, theirCells,
                                                      depth >= ThreatDepth ? myCellsAfter[column] : UnknownCells,
                                                      myChange[column]);
                    };

                    int best = -InfiniteScore;
                    int bestColumn = NoColumn;
                    bool cut = false;
                    // The table's column first; the others are ordered only when it does not cut.
                    if (tableColumn != NoColumn && heights[tableColumn] < BoardRows)
                    {
                        best = value(tableColumn);
                        bestColumn = tableColumn;
                        if (best > alpha)
                        {
                            alpha = best;
                            cut = alpha >= beta;
                        }
                    }
                    if (!cut)
                    {
                        SMoveList moves;
                        if (depth < EvaluationDepth)
                        {
                            // The ply's killers, then the rest in the search order.
                            const u8* killer = killers[coinCount];
                            for (int k = 0; k < 2; ++k)
                                if (killer[k] != NoColumn && heights[killer[k]] < BoardRows && killer[k] != bestColumn)
                                    moves.append(killer[k]);
                            for (int column : SearchOrder)
                                if (heights[column] < BoardRows && column != bestColumn && column != killer[0] &&
                                    column != killer[1])
                                    moves.append(column);
                        }
                        else
                            for (int column : SearchOrder)
                            {
                                const int row = heights[column];
                                if (row >= BoardRows || column == bestColumn)
                                    continue;
                                int priority = 0;
                                if (depth >= ThreatDepth)
                                {
                                    const u64 after = occupied | cellBit(column, row);
                                    // The mover has no playable winning cell, so this one is
                                    // none of myCells.
                                    myCellsAfter[column] =
                                        myCells | newCompletingCells<ME>(boardCellIndex(column, row), after);
                                    const u64 made = myCellsAfter[column] & playableCells(after);
                                    priority = made == 0                  ? 0
                                               : (made & (made - 1)) == 0 ? PriorityThreat
                                                                          : 2 * PriorityThreat;
                                }
                                const int change = delta<ME>(boardCellIndex(column, row));
                                myChange[column] = change;
                                priority += ME == 0 ? change : -change;
                                moves.add(column, priority);
                            }
                        if (bestColumn == NoColumn)
                            bestColumn = moves.column[0];
                        for (int i = 0; i < moves.count; ++i)
                        {
                            const int column = moves.column[i];
                            const int result = value(column);
                            if (result > best)
                            {
                                best = result;
                                bestColumn = column;
                                if (best > alpha)
                                {
                                    alpha = best;
                                    if (alpha >= beta)
                                    {
                                        cut = true;
                                        break;
                                    }
                                }
                            }
                        }
                    }
                    if (cut && depth < EvaluationDepth)
                        addKiller(bestColumn);
                    // The kind of result, against the window this node was asked with: where a
                    // bound from the table narrowed the window, a result at the narrowed edge is
                    // the exact value, because it meets that bound.
                    const int bound = best <= alphaIn ? BOUND_UPPER : best >= betaIn ? BOUND_LOWER : BOUND_EXACT;
                    entry.key = key;
                    entry.value = best;
                    entry.generation = generation;
                    entry.depth = static_cast<u8>(depth);
                    entry.boundAndMove = static_cast<u8>(bound | bestColumn << 2);
                    return best;
                }
            };
        }

        CBitboardSearch::CBitboardSearch() : table(), generation(0) {}

        bool CBitboardSearch::canSearch(const u8* cells, const u8* heights, u8 own, int depth)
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

        u8 CBitboardSearch::searchColumn(const u8* cells, const u8* heights, u8 own, int depth, u64* nodes)
        {
            if (!canSearch(cells, heights, own, depth))
                return NoColumn;
            // A new generation makes every entry of earlier searches stale; after 65535 searches
            // the table is cleared once.
            if (++generation == 0)
            {
                std::memset(table, 0, sizeof(table));
                generation = 1;
            }
            const STables& t = tables();
            SSearch s(t, table, generation);
            const u8 opponent = own == 1 ? 2 : 1;
            int evaluation = 0;
            for (int c = 0; c < BoardColumns; ++c)
            {
                s.heights[c] = heights[c];
                s.coinCount += heights[c];
                for (int r = 0; r < heights[c]; ++r)
                {
                    const int cell = boardCellIndex(c, r);
                    const int who = cells[cell] == own ? 0 : 1;
                    s.coins[who] |= cellBit(c, r);
                    evaluation += who == 0 ? t.centre[cell] : -t.centre[cell];
                }
            }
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
            if (playable != 0)
            {
                const u64 wins = completingCells(s.coins[0], occupied) & playable;
                const u64 theirCells = completingCells(s.coins[1], occupied);
                const u64 threats = theirCells & playable;
                for (int column : SearchOrder)
                    if (chosen == NoColumn && (wins & cellBit(column, s.heights[column])) != 0)
                        chosen = static_cast<u8>(column);
                for (int column : SearchOrder)
                    if (chosen == NoColumn && (threats & cellBit(column, s.heights[column])) != 0)
                        chosen = static_cast<u8>(column);
                if (chosen == NoColumn)
                {
                    // The first column gets its exact value. A later one is taken only when its
                    // value is strictly higher: a null window above the best value tells whether
                    // it is, and only then is its exact value searched.
                    int best = -InfiniteScore;
                    for (int column : SearchOrder)
                    {
                        if (s.heights[column] >= BoardRows)
                            continue;
                        if (chosen == NoColumn)
                        {
                            best = s.child<0>(column, depth, -InfiniteScore, InfiniteScore, theirCells);
                            chosen = static_cast<u8>(column);
                        }
                        else if (s.child<0>(column, depth, best, best + 1, theirCells) > best)
                        {
                            best = s.child<0>(column, depth, best, InfiniteScore, theirCells);
                            chosen = static_cast<u8>(column);
                        }
                    }
                }
            }
            if (nodes != nullptr)
                *nodes += s.nodes;
            return chosen;
        }
    }
}
