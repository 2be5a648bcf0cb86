// The computer player's choice of column, compared with a plain minimax written here (no pruning,
// the same scores and the same tie order), plus its tactics and the random mix of level 0.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include "GameTestSupport.h"
#include "game/CBitboardSearch.h"
#include "game/CCommandAIInput.h"
#include "game/CPlainSearch.h"

using vostrel::command::CBitboardSearch;
using vostrel::command::CCommandAIInput;
using vostrel::command::CPlainSearch;
using irr::u8;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    const bool SLOW_BUILD = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    const bool SLOW_BUILD = true;
#else
    const bool SLOW_BUILD = false;
#endif
#else
    const bool SLOW_BUILD = false;
#endif

    const int ORDER[7] = {3, 2, 4, 1, 5, 0, 6};
    const int WIN = 1000000;

    // The reference: a board of columns, searched by plain minimax.
    struct PlainBoard
    {
        u8 cell[7][6] = {};
        u8 height[7] = {};
    };

    bool lineThrough(const PlainBoard& b, int col, int row)
    {
        const u8 p = b.cell[col][row];
        static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : dirs)
        {
            int n = 1;
            for (int s = -1; s <= 1; s += 2)
                for (int k = 1; k < 4; ++k)
                {
                    const int c = col + s * k * d[0], r = row + s * k * d[1];
                    if (c < 0 || c > 6 || r < 0 || r > 5 || b.cell[c][r] != p)
                        break;
                    ++n;
                }
            if (n >= 4)
                return true;
        }
        return false;
    }

    int windowScore(int mine, int theirs)
    {
        const int empty = 4 - mine - theirs;
        if (mine == 4) return 100000;
        if (theirs == 4) return -100000;
        if (theirs == 0 && mine == 3 && empty == 1) return 100;
        if (theirs == 0 && mine == 2 && empty == 2) return 10;
        if (theirs == 0 && mine == 1 && empty == 3) return 1;
        if (mine == 0 && theirs == 3 && empty == 1) return -120;
        if (mine == 0 && theirs == 2 && empty == 2) return -10;
        if (mine == 0 && theirs == 1 && empty == 3) return -1;
        return 0;
    }

    int evaluate(const PlainBoard& b, u8 own)
    {
        int score = 0;
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
            {
                const int weight = c == 3 ? 6 : (c == 2 || c == 4) ? 2 : 0;
                if (b.cell[c][r] != 0)
                    score += b.cell[c][r] == own ? weight : -weight;
            }
        static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                for (const auto& d : dirs)
                {
                    const int ec = c + 3 * d[0], er = r + 3 * d[1];
                    if (ec < 0 || ec > 6 || er < 0 || er > 5)
                        continue;
                    int mine = 0, theirs = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        const u8 v = b.cell[c + k * d[0]][r + k * d[1]];
                        mine += v == own;
                        theirs += v != 0 && v != own;
                    }
                    score += windowScore(mine, theirs);
                }
        return score;
    }

    bool full(const PlainBoard& b)
    {
        for (int c = 0; c < 7; ++c)
            if (b.height[c] < 6)
                return false;
        return true;
    }

    // The windows of four through each cell, as quadruples of flat indices column * 6 + row of
    // PlainBoard::cell, and the window scores by (own coins, opponent's coins).
    struct WindowList
    {
        int count[7][6] = {};
        std::array<int, 4> through[7][6][16];
        int score[5][5] = {};
        WindowList()
        {
            static const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            for (int c = 0; c < 7; ++c)
                for (int r = 0; r < 6; ++r)
                    for (const auto& d : dirs)
                    {
                        const int ec = c + 3 * d[0], er = r + 3 * d[1];
                        if (ec < 0 || ec > 6 || er < 0 || er > 5)
                            continue;
                        std::array<int, 4> w;
                        for (int k = 0; k < 4; ++k)
                            w[k] = (c + k * d[0]) * 6 + r + k * d[1];
                        for (int flat : w)
                            through[flat / 6][flat % 6][count[flat / 6][flat % 6]++] = w;
                    }
            for (int m = 0; m <= 4; ++m)
                for (int o = 0; m + o <= 4; ++o)
                    score[m][o] = windowScore(m, o);
        }
    };
    const WindowList& windowList()
    {
        static const WindowList list;
        return list;
    }

    // evaluate(after) - evaluate(before) for a coin of `mover` on the empty cell (col, row).
    int evaluationChange(const PlainBoard& b, int col, int row, u8 mover, u8 own)
    {
        const WindowList& list = windowList();
        const u8* flat = &b.cell[0][0];
        const int weight = col == 3 ? 6 : (col == 2 || col == 4) ? 2 : 0;
        int change = mover == own ? weight : -weight;
        for (int i = 0; i < list.count[col][row]; ++i)
        {
            int mine = 0, theirs = 0;
            for (int cell : list.through[col][row][i])
            {
                const u8 v = flat[cell];
                mine += v == own;
                theirs += v != 0 && v != own;
            }
            change += mover == own ? list.score[mine + 1][theirs] - list.score[mine][theirs]
                                   : list.score[mine][theirs + 1] - list.score[mine][theirs];
        }
        return change;
    }

    // lastCol: the column of the coin just dropped (its line decides the node), -1 at the top.
    // evaluation: evaluate(b, own), carried along.
    int minimax(PlainBoard& b, int depth, bool maximising, u8 own, int lastCol, int evaluation)
    {
        if (lastCol >= 0 && lineThrough(b, lastCol, b.height[lastCol] - 1))
            return b.cell[lastCol][b.height[lastCol] - 1] == own ? depth + WIN : -depth - WIN;
        if (full(b) || depth <= 0)
            return evaluation;
        const u8 mover = maximising ? own : u8(own == 1 ? 2 : 1);
        int best = maximising ? -10000000 : 10000000;
        for (int c : ORDER)
        {
            if (b.height[c] >= 6)
                continue;
            const int change = evaluationChange(b, c, b.height[c], mover, own);
            b.cell[c][b.height[c]++] = mover;
            const int v = minimax(b, depth - 1, !maximising, own, c, evaluation + change);
            b.cell[c][--b.height[c]] = 0;
            best = maximising ? std::max(best, v) : std::min(best, v);
        }
        return best;
    }

    int minimaxChoice(PlainBoard b, u8 own, int depth)
    {
        const u8 opponent = own == 1 ? 2 : 1;
        for (u8 p : {own, opponent})
            for (int c : ORDER)
                if (b.height[c] < 6)
                {
                    b.cell[c][b.height[c]] = p;
                    const bool wins = lineThrough(b, c, b.height[c]);
                    b.cell[c][b.height[c]] = 0;
                    if (wins)
                        return c;
                }
        int best = 0, bestCol = -1;
        for (int c : ORDER)
        {
            if (b.height[c] >= 6)
                continue;
            b.cell[c][b.height[c]++] = own;
            const int v = minimax(b, depth - 1, false, own, c, evaluate(b, own));
            b.cell[c][--b.height[c]] = 0;
            if (bestCol < 0 || v > best)
                best = v, bestCol = c;
        }
        return bestCol < 0 ? 255 : bestCol;
    }

    struct Game
    {
        std::vector<int> moves; // columns, player 1 first
        PlainBoard board;
        u8 toMove() const { return moves.size() % 2 == 0 ? 1 : 2; }
    };

    // Plays the columns; false if one is full or a line of four appears.
    bool play(Game& g, const std::vector<int>& columns)
    {
        for (int c : columns)
        {
            if (g.board.height[c] >= 6)
                return false;
            g.board.cell[c][g.board.height[c]++] = g.toMove();
            g.moves.push_back(c);
            if (lineThrough(g.board, c, g.board.height[c] - 1))
                return false;
        }
        return true;
    }

    Game fromString(const std::string& columns)
    {
        Game g;
        std::vector<int> cols;
        for (char ch : columns)
            cols.push_back(ch - '0');
        EXPECT_TRUE(play(g, cols)) << columns;
        return g;
    }

    Game randomGame(std::mt19937& rng, int minCoins, int maxCoins)
    {
        for (;;)
        {
            Game g;
            const int n = minCoins + int(rng() % unsigned(maxCoins - minCoins + 1));
            bool ok = true;
            for (int i = 0; i < n && ok; ++i)
                ok = play(g, {int(rng() % 7)});
            if (ok)
                return g;
        }
    }

    // A computer player of the given level that has the game's board, fed by the referee's messages.
    struct Player
    {
        Player(const Game& g, int level) : ai("Bot", "ai-uuid", level, nullptr)
        {
            ai.onStartGame();
            ai.onPlayerRegistered("ai-uuid", "Bot", g.toMove());
            // Any order that fills each column from the bottom gives the same board.
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 7; ++c)
                    if (r < g.board.height[c])
                        ai.onCoinDropped(static_cast<irr::s8>(g.board.cell[c][r]), static_cast<u8>(c));
        }
        CCommandAIInput ai;
    };

    void toCells(const Game& g, u8* cells, u8* heights)
    {
        for (int c = 0; c < 7; ++c)
        {
            heights[c] = g.board.height[c];
            for (int r = 0; r < 6; ++r)
                cells[r * 7 + c] = g.board.cell[c][r];
        }
    }
}

class AiSearchTest : public ::testing::Test
{
protected:
    gametest::CaptureLogger logger;
    // Any draw in a search would be a fault: the levels 1 and 2 draw nothing.
    gametest::FixedRandom random;
};

namespace
{
    // Plays `positions` random positions of minCoins to maxCoins coins; the player of the level
    // must choose the column of the plain minimax of the given depth on each.
    void expectMinimaxChoices(int level, int depth, int positions, int minCoins, int maxCoins, unsigned seed)
    {
        std::mt19937 rng(seed);
        int mismatches = 0;
        for (int i = 0; i < positions; ++i)
        {
            const Game g = randomGame(rng, minCoins, maxCoins);
            Player player(g, level);
            const int expected = minimaxChoice(g.board, g.toMove(), depth);
            const int chosen = player.ai.chooseColumn();
            if (chosen != expected && ++mismatches <= 5)
            {
                std::string moves;
                for (int c : g.moves)
                    moves += char('0' + c);
                ADD_FAILURE() << "level " << level << " position \"" << moves << "\": chose " << chosen << ", minimax " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "level " << level;
    }
}

TEST_F(AiSearchTest, LevelOneChoosesTheColumnOfPlainMinimax)
{
    expectMinimaxChoices(1, 4, SLOW_BUILD ? 100 : 400, 0, 36, 20261215);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, LevelTwoChoosesTheColumnOfPlainMinimaxInTheOpening)
{
    expectMinimaxChoices(2, 7, SLOW_BUILD ? 3 : 20, 0, 12, 1215);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, LevelTwoChoosesTheColumnOfPlainMinimaxInTheMiddleGame)
{
    expectMinimaxChoices(2, 7, SLOW_BUILD ? 12 : 100, 12, 34, 2026);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, PlainSearchAgreesWithMinimaxAndLeavesTheBoardAsItWas)
{
    // The plain search is the yardstick of the benchmark and the player's fall-back.
    std::mt19937 rng(7);
    const int positions = SLOW_BUILD ? 40 : 200;
    CBitboardSearch search;
    for (int i = 0; i < positions; ++i)
    {
        const Game g = randomGame(rng, 0, 38);
        u8 cells[42], heights[7];
        toCells(g, cells, heights);
        u8 cellsBefore[42], heightsBefore[7];
        std::memcpy(cellsBefore, cells, 42);
        std::memcpy(heightsBefore, heights, 7);
        const int depth = 1 + i % 4;
        EXPECT_EQ(CPlainSearch::searchColumn(cells, heights, g.toMove(), depth), minimaxChoice(g.board, g.toMove(), depth));
        EXPECT_EQ(search.searchColumn(cells, heights, g.toMove(), depth), minimaxChoice(g.board, g.toMove(), depth));
        EXPECT_EQ(0, std::memcmp(cells, cellsBefore, 42));
        EXPECT_EQ(0, std::memcmp(heights, heightsBefore, 7));
    }
}

TEST_F(AiSearchTest, EvaluationMatchesTheWindowRules)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i)
    {
        const Game g = randomGame(rng, 0, 40);
        u8 cells[42], heights[7];
        toCells(g, cells, heights);
        for (u8 own : {1, 2})
        {
            EXPECT_EQ(CCommandAIInput::evaluateBoard(cells, own, own == 1 ? 2 : 1), evaluate(g.board, own));
            // The minimax here carries the evaluation along; check its step against a full count.
            PlainBoard b = g.board;
            const int c = i % 7;
            if (b.height[c] < 6)
            {
                const int change = evaluationChange(b, c, b.height[c], g.toMove(), own);
                const int before = evaluate(b, own);
                b.cell[c][b.height[c]++] = g.toMove();
                EXPECT_EQ(evaluate(b, own), before + change);
            }
        }
    }
    // The score table itself, including the stronger weight of the opponent's three.
    struct W { u8 a, b, c, d; int score; };
    const W windows[] = {{1, 1, 1, 1, 100000}, {2, 2, 2, 2, -100000}, {1, 1, 1, 0, 100}, {0, 1, 0, 1, 10}, {0, 0, 0, 1, 1},
                         {2, 0, 2, 2, -120}, {2, 2, 0, 0, -10}, {0, 2, 0, 0, -1}, {1, 2, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 2, 0}};
    for (const W& w : windows)
        EXPECT_EQ(CCommandAIInput::scoreWindow(w.a, w.b, w.c, w.d, 1, 2), w.score) << int(w.a) << int(w.b) << int(w.c) << int(w.d);
}

TEST_F(AiSearchTest, SearchLevelsWinBlockAndOpenInTheCentre)
{
    struct Case { const char* moves; int expected; const char* why; };
    const Case cases[] = {
        {"", 3, "empty board"},
        // Player 1 has 0, 1, 2 in row 0 (wins at 3); player 2 has three in column 6 (wins at 6).
        {"061626", 3, "own win before the block"},
        // Player 1 has three in column 0; player 2 to move has no win and must block.
        {"06050", 0, "block a vertical three"},
        // Player 2 to move has three in column 5 and wins there, though player 1 threatens column 1.
        {"1515251", 5, "second player wins at once"},
        // Player 1 has (1,3), (2,2), (3,1) of a falling diagonal; player 2 must block (4,0).
        {"213132211", 4, "block a diagonal"},
    };
    for (const Case& k : cases)
        for (int level : {1, 2})
        {
            const Game g = fromString(k.moves);
            Player player(g, level);
            EXPECT_EQ(player.ai.chooseColumn(), k.expected) << k.why << ", level " << level;
        }
    // The one-ply search of the random mix opens in the centre too.
    Player opening(fromString(""), 0);
    EXPECT_EQ(opening.ai.searchColumn(1), 3);
}

TEST_F(AiSearchTest, FullBoardGivesNoColumn)
{
    // A full board without a line: rows alternate "1122112" and "2211221".
    Game g;
    const char* rows[2] = {"1122112", "2211221"};
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r)
            g.board.cell[c][r] = u8(rows[r % 2][c] - '0');
    for (int c = 0; c < 7; ++c)
        g.board.height[c] = 6;
    Player player(g, 2);
    ASSERT_TRUE(player.ai.isGameOver());
    EXPECT_EQ(player.ai.searchColumn(7), 255);
    EXPECT_EQ(player.ai.randomColumn(), 255);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, RandomMixFollowsTheDrawnNumbers)
{
    // "162636": player 1 to move has 1, 2, 3 in row 0 (wins at 0 and 4); player 2 has three in
    // column 6 (a threat at 6). "16263": player 2 to move faces the wins at 0 and 4, has none itself.
    struct Case { const char* moves; std::vector<int> draws; int expected; int drawsUsed; const char* why; };
    const Case cases[] = {
        // r(100) = 44 < 45: a random column, r(7) = 9 % 7 = 2 of the seven free columns.
        {"", {44, 9}, 2, 2, "random move"},
        {"161", {44, 5}, 5, 2, "random move with nothing to win"},
        {"162636", {44, 0}, 0, 2, "random move although a win is there"},
        {"162636", {45, 59}, 0, 2, "first winning column in ascending order when the draw is below 60"},
        {"162636", {45, 60, 10}, 4, 3, "second winning column after a failed draw"},
        // Both win draws and the block draw fail: the one-ply search wins in its own order (4 before 0).
        {"162636", {99, 60, 60, 40}, 4, 4, "search after failed draws"},
        {"16263", {50, 39}, 0, 2, "block in ascending order when the draw is below 40"},
        {"16263", {50, 40, 40}, 4, 3, "search blocks in its own order after failed draws"},
    };
    for (const Case& k : cases)
    {
        gametest::FixedRandom fixed(k.draws);
        const Game g = fromString(k.moves);
        Player player(g, 0);
        EXPECT_EQ(player.ai.chooseColumn(), k.expected) << k.why;
        EXPECT_EQ(fixed.draws, k.drawsUsed) << k.why;
        EXPECT_EQ(fixed.overdrawn, 0) << k.why;
    }
}
