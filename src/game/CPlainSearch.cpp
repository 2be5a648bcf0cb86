/*
 * Picks a computer move on a plain array board. hasFourInLine, scoreWindow and evaluateBoard judge
 * a position, and alphaBeta searches it recursively. searchColumn is the entry point: it first
 * takes an immediate win or block, and otherwise runs alphaBeta under each legal column. All of
 * them work on the caller's cells and heights arrays; each trial coin is written, searched and
 * cleared again, so the arrays are as they were when a call returns. Player ids are compared as
 * raw cell values, with 0 as an empty cell.
 */
#include "game/CPlainSearch.h"
#include "game/SGameBoard.h"
#include "game/SSearchRules.h"

namespace vostrel
{
    namespace command
    {
        bool CPlainSearch::hasFourInLine(const irr::u8* cells, irr::u8 player)
        {
            // Stops at the first window whose four cells all hold the player, so the order of the
            // windows does not change the result.
            for (const SSearchRules::SWindow& w : SSearchRules::windows())
                if (cells[w.cells[0]] == player && cells[w.cells[1]] == player && cells[w.cells[2]] == player &&
                    cells[w.cells[3]] == player)
                    return true;
            return false;
        }

        int CPlainSearch::scoreWindow(irr::u8 a, irr::u8 b, irr::u8 c, irr::u8 d, irr::u8 own, irr::u8 opponent)
        {
            const irr::u8 window[4] = {a, b, c, d};
            // m, o and e count own, opponent and empty cells; a cell holding any other value adds
            // to none of them, so the three need not sum to four.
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
            return SSearchRules::windowScore(m, o, e);
        }

        int CPlainSearch::evaluateBoard(const irr::u8* cells, irr::u8 own, irr::u8 opponent)
        {
            int score = 0;
            // Material term first: each coin is weighted by its column alone, positive for own and
            // negative for the opponent, so its row makes no difference.
            for (int r = 0; r < BoardRows; ++r)
                for (int c = 0; c < BoardColumns; ++c)
                {
                    const irr::u8 v = cells[boardCellIndex(c, r)];
                    if (v == own)
                        score += SSearchRules::centreWeight(c);
                    else if (v == opponent)
                        score -= SSearchRules::centreWeight(c);
                }
            // Then every window adds its score; a cell lies in several windows and counts once in
            // each.
            for (const SSearchRules::SWindow& w : SSearchRules::windows())
                score += scoreWindow(cells[w.cells[0]], cells[w.cells[1]], cells[w.cells[2]], cells[w.cells[3]], own,
                                     opponent);
            return score;
        }

        int CPlainSearch::alphaBeta(irr::u8* cells, irr::u8* heights, int depth, int alpha, int beta, bool maximising,
                                    irr::u8 own, irr::u8 opponent, irr::u64* nodes)
        {
            // Counted before any early return, so leaves and cut-off nodes are included too.
            if (nodes != nullptr)
                ++*nodes;
            // Own win is tested before the opponent's, and adding the remaining depth makes a
            // sooner win worth more: a win found with depth 3 left scores WinScore + 3, one at
            // depth 0 only WinScore. Losses are mirrored, so a later loss is the lesser evil.
            if (hasFourInLine(cells, own))
                return depth + SSearchRules::WinScore;
            if (hasFourInLine(cells, opponent))
                return -depth - SSearchRules::WinScore;
            // A full board or used-up depth falls back to the static evaluation, which is always
            // from own's point of view whichever side is to move.
            if (allColumnsFull(heights) || depth <= 0)
                return evaluateBoard(cells, own, opponent);
            const irr::u8 mover = maximising ? own : opponent;
            int best = maximising ? -SSearchRules::InfiniteScore : SSearchRules::InfiniteScore;
            for (int column : SSearchRules::ColumnOrder)
            {
                if (heights[column] >= BoardRows)
                    continue;
                const int cell = boardCellIndex(column, heights[column]);
                // The trial coin goes into the lowest free cell and is taken out in reverse order
                // after the recursion, so the next column sees the same board.
                cells[cell] = mover;
                ++heights[column];
                const int value = alphaBeta(cells, heights, depth - 1, alpha, beta, !maximising, own, opponent, nodes);
                --heights[column];
                cells[cell] = 0;
                if (maximising)
                {
                    best = value > best ? value : best;
                    alpha = value > alpha ? value : alpha;
                    // Beta cut: the minimiser above already has a reply worth at most beta, so the
                    // remaining columns cannot change its choice.
                    if (alpha >= beta)
                        break;
                }
                else
                {
                    best = value < best ? value : best;
                    beta = value < beta ? value : beta;
                    // Alpha cut, the mirror case: the maximiser above already has alpha, so this
                    // node can no longer be chosen.
                    if (beta <= alpha)
                        break;
                }
            }
            return best;
        }

        irr::u8 CPlainSearch::searchColumn(irr::u8* cells, irr::u8* heights, irr::u8 own, int depth, irr::u64* nodes)
        {
            const irr::u8 opponent = own == 1 ? 2 : 1;
            // One-move lookahead: a column where own wins is returned first; otherwise a column
            // where the opponent would win is returned so own coin blocks it. Heights are left
            // alone here because hasFourInLine reads only cells.
            for (const irr::u8 player : {own, opponent})
            {
                for (int column : SSearchRules::ColumnOrder)
                {
                    if (heights[column] >= BoardRows)
                        continue;
                    const int cell = boardCellIndex(column, heights[column]);
                    cells[cell] = player;
                    const bool wins = hasFourInLine(cells, player);
                    cells[cell] = 0;
                    if (wins)
                        return static_cast<irr::u8>(column);
                }
            }
            int best = -SSearchRules::InfiniteScore;
            int alpha = -SSearchRules::InfiniteScore;
            const int beta = SSearchRules::InfiniteScore;
            // Stays NoColumn only when every column is full.
            irr::u8 bestColumn = NoColumn;
            for (int column : SSearchRules::ColumnOrder)
            {
                if (heights[column] >= BoardRows)
                    continue;
                const int cell = boardCellIndex(column, heights[column]);
                cells[cell] = own;
                ++heights[column];
                // The root move used one ply, so each child searches depth - 1 with the opponent
                // moving next as minimiser. Alpha rises with each column, so later columns prune
                // more; beta stays at InfiniteScore, so the root never cuts.
                const int value = alphaBeta(cells, heights, depth - 1, alpha, beta, false, own, opponent, nodes);
                --heights[column];
                cells[cell] = 0;
                // The NoColumn test takes the first legal column even if its value equals
                // -InfiniteScore; the strict comparison keeps the earlier column of ColumnOrder on
                // ties.
                if (value > best || bestColumn == NoColumn)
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
