// The computer player's choice of column, compared with a plain minimax written here (no pruning,
// the same scores and the same tie order; for the larger sets the same minimax with alpha-beta
// cut-offs), on random positions, the hardest positions known and whole games, plus its tactics
// and the random mix of level 0.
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
#include "game/SSearchRules.h"

using vostrel::command::CBitboardSearch;
using vostrel::command::CCommandAIInput;
using vostrel::command::CPlainSearch;
using irr::u8;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    const bool SlowBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    const bool SlowBuild = true;
#else
    const bool SlowBuild = false;
#endif
#else
    const bool SlowBuild = false;
#endif

    const int Order[7] = {3, 2, 4, 1, 5, 0, 6};
    const int Win = 1000000;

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
        if (mine == 4)
            return 100000;
        if (theirs == 4)
            return -100000;
        if (theirs == 0 && mine == 3 && empty == 1)
            return 100;
        if (theirs == 0 && mine == 2 && empty == 2)
            return 10;
        if (theirs == 0 && mine == 1 && empty == 3)
            return 1;
        if (mine == 0 && theirs == 3 && empty == 1)
            return -120;
        if (mine == 0 && theirs == 2 && empty == 2)
            return -10;
        if (mine == 0 && theirs == 1 && empty == 3)
            return -1;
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
            return b.cell[lastCol][b.height[lastCol] - 1] == own ? depth + Win : -depth - Win;
        if (full(b) || depth <= 0)
            return evaluation;
        const u8 mover = maximising ? own : u8(own == 1 ? 2 : 1);
        int best = maximising ? -10000000 : 10000000;
        for (int c : Order)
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

    // The first own winning column in the order, else the first column that blocks an opponent's
    // win, else -1.
    int immediateColumn(PlainBoard b, u8 own)
    {
        const u8 opponent = own == 1 ? 2 : 1;
        for (u8 p : {own, opponent})
            for (int c : Order)
                if (b.height[c] < 6)
                {
                    b.cell[c][b.height[c]] = p;
                    const bool wins = lineThrough(b, c, b.height[c]);
                    b.cell[c][b.height[c]] = 0;
                    if (wins)
                        return c;
                }
        return -1;
    }

    int minimaxChoice(PlainBoard b, u8 own, int depth)
    {
        const int immediate = immediateColumn(b, own);
        if (immediate >= 0)
            return immediate;
        int best = 0, bestCol = -1;
        for (int c : Order)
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

    // The minimax above with alpha-beta cut-offs, for the larger sets: a value outside the window
    // is only a bound on its side, which never decides a column at the top, where each column is
    // searched with the best value so far as alpha. Checked against minimaxChoice itself.
    int prunedMinimax(PlainBoard& b, int depth, int alpha, int beta, bool maximising, u8 own, int lastCol,
                      int evaluation)
    {
        if (lastCol >= 0 && lineThrough(b, lastCol, b.height[lastCol] - 1))
            return b.cell[lastCol][b.height[lastCol] - 1] == own ? depth + Win : -depth - Win;
        if (full(b) || depth <= 0)
            return evaluation;
        const u8 mover = maximising ? own : u8(own == 1 ? 2 : 1);
        int best = maximising ? -10000000 : 10000000;
        for (int c : Order)
        {
            if (b.height[c] >= 6)
                continue;
            const int change = evaluationChange(b, c, b.height[c], mover, own);
            b.cell[c][b.height[c]++] = mover;
            const int v = prunedMinimax(b, depth - 1, alpha, beta, !maximising, own, c, evaluation + change);
            b.cell[c][--b.height[c]] = 0;
            if (maximising)
                best = std::max(best, v), alpha = std::max(alpha, v);
            else
                best = std::min(best, v), beta = std::min(beta, v);
            if (alpha >= beta)
                break;
        }
        return best;
    }

    int prunedChoice(PlainBoard b, u8 own, int depth)
    {
        const int immediate = immediateColumn(b, own);
        if (immediate >= 0)
            return immediate;
        int best = 0, bestCol = -1;
        for (int c : Order)
        {
            if (b.height[c] >= 6)
                continue;
            b.cell[c][b.height[c]++] = own;
            const int v =
                prunedMinimax(b, depth - 1, bestCol < 0 ? -10000000 : best, 10000000, false, own, c, evaluate(b, own));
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
                ADD_FAILURE() << "level " << level << " position \"" << moves << "\": chose " << chosen << ", minimax "
                              << expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "level " << level;
    }
}

TEST_F(AiSearchTest, LevelOneChoosesTheColumnOfPlainMinimax)
{
    expectMinimaxChoices(1, 4, SlowBuild ? 100 : 400, 0, 36, 20261215);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, LevelTwoChoosesTheColumnOfPlainMinimaxInTheOpening)
{
    expectMinimaxChoices(2, 7, SlowBuild ? 3 : 20, 0, 12, 1215);
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, LevelTwoChoosesTheColumnOfPlainMinimaxInTheMiddleGame)
{
    expectMinimaxChoices(2, 7, SlowBuild ? 12 : 100, 12, 34, 2026);
    EXPECT_EQ(random.draws, 0);
}

namespace
{
    std::string movesOf(const Game& g)
    {
        std::string moves;
        for (int c : g.moves)
            moves += char('0' + c);
        return moves;
    }

    // The benchmark's hardest positions, and those that take the current search longest.
    const char* const HardPositions[] = {
#include "AiHardPositions.inc"
        "4224", "4401", "54", "165", "561", "06515", "43553336", "533336",
    };
}

TEST_F(AiSearchTest, PrunedReferenceAgreesWithMinimax)
{
    // The larger sets below are checked against prunedChoice; it must agree with the minimax.
    std::mt19937 rng(4711);
    const int positions = SlowBuild ? 30 : 150;
    for (int i = 0; i < positions; ++i)
    {
        const Game g = randomGame(rng, 0, 36);
        const int depth = 3 + i % 3;
        EXPECT_EQ(prunedChoice(g.board, g.toMove(), depth), minimaxChoice(g.board, g.toMove(), depth))
            << movesOf(g) << " depth " << depth;
    }
}

TEST_F(AiSearchTest, DepthSevenChoiceEqualsTheReferenceOnTwoThousandPositions)
{
    // One search object for all of them, as a player keeps its own from turn to turn: nothing a
    // search leaves in its table may change the next one.
    CBitboardSearch search;
    std::mt19937 rng(19);
    const int positions = SlowBuild ? 150 : 2000;
    int mismatches = 0;
    for (int i = 0; i < positions; ++i)
    {
        const Game g = randomGame(rng, 0, 36);
        u8 cells[42], heights[7];
        toCells(g, cells, heights);
        const int expected = prunedChoice(g.board, g.toMove(), 7);
        const int chosen = search.searchColumn(cells, heights, g.toMove(), 7);
        if (chosen != expected && ++mismatches <= 5)
            ADD_FAILURE() << "position \"" << movesOf(g) << "\": chose " << chosen << ", reference " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(AiSearchTest, LevelTwoChoosesTheColumnOfPlainMinimaxOnTheHardestPositions)
{
    for (const char* moves : HardPositions)
    {
        const Game g = fromString(moves);
        Player player(g, 2);
        // The minimax without cut-offs takes a while; the slow build checks most of them against
        // the pruned reference.
        const bool full = !SlowBuild || std::strlen(moves) > 12;
        const int expected = full ? minimaxChoice(g.board, g.toMove(), 7) : prunedChoice(g.board, g.toMove(), 7);
        EXPECT_EQ(player.ai.chooseColumn(), expected) << moves;
    }
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, OneSearchObjectServesEitherSideAndAnyDepth)
{
    // The table must not carry a value from one search into another, whatever the two have in
    // common: the same positions for the other player, or a position again at another depth.
    CBitboardSearch search;
    std::mt19937 rng(314);
    const int positions = SlowBuild ? 20 : 150;
    for (int i = 0; i < positions; ++i)
    {
        const Game g = randomGame(rng, 0, 30);
        u8 cells[42], heights[7];
        toCells(g, cells, heights);
        for (const int depth : {7, 6, 5, 7})
            for (const u8 own : {g.toMove(), u8(3 - g.toMove())})
                EXPECT_EQ(search.searchColumn(cells, heights, own, depth), prunedChoice(g.board, own, depth))
                    << movesOf(g) << " own " << int(own) << " depth " << depth;
    }
}

TEST_F(AiSearchTest, WholeGamesOfComputerPlayersFollowTheReference)
{
    // Two players that keep their boards (and their search tables) from move to move play whole
    // games from a few random openings; every move must be the reference's.
    struct Case
    {
        int first;
        int second;
        unsigned seed;
    };
    const Case cases[] = {{2, 2, 1}, {2, 2, 2}, {2, 2, 3}, {2, 2, 4}, {1, 2, 5}, {2, 1, 6}, {1, 1, 7}, {2, 2, 8}};
    const int games = SlowBuild ? 2 : int(sizeof(cases) / sizeof(cases[0]));
    for (int k = 0; k < games; ++k)
    {
        std::mt19937 rng(cases[k].seed);
        Game g;
        for (int i = 0, n = int(rng() % 5); i < n; ++i)
            if (!play(g, {int(rng() % 7)}))
                break;
        CCommandAIInput first("First", "uuid-first", cases[k].first, nullptr);
        CCommandAIInput second("Second", "uuid-second", cases[k].second, nullptr);
        for (CCommandAIInput* ai : {&first, &second})
        {
            ai->onStartGame();
            ai->onPlayerRegistered(ai == &first ? "uuid-first" : "uuid-second", "Bot", ai == &first ? 1 : 2);
        }
        for (size_t i = 0; i < g.moves.size(); ++i)
            for (CCommandAIInput* ai : {&first, &second})
                ai->onCoinDropped(static_cast<irr::s8>(i % 2 + 1), static_cast<u8>(g.moves[i]));
        while (!first.isGameOver())
        {
            CCommandAIInput& mover = g.toMove() == 1 ? first : second;
            const int expected = prunedChoice(g.board, g.toMove(), mover.getLevel() == 1 ? 4 : 7);
            const int column = mover.chooseColumn();
            ASSERT_EQ(column, expected) << "game " << k << " after \"" << movesOf(g) << "\"";
            const irr::s8 player = static_cast<irr::s8>(g.toMove());
            const bool goesOn = play(g, {column});
            for (CCommandAIInput* ai : {&first, &second})
                ai->onCoinDropped(player, static_cast<u8>(column));
            if (!goesOn)
                break;
        }
        EXPECT_TRUE(first.isGameOver() && second.isGameOver()) << "game " << k;
    }
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiSearchTest, LevelTwoTurnsOnTheHardestPositionsAreForTheBitboardSearch)
{
    // The fast search applies to the hardest positions the player meets, and there the player's
    // column is the fast search's (how much faster it is, the benchmark shows).
    for (const char* moves : HardPositions)
    {
        const Game g = fromString(moves);
        u8 cells[42], heights[7];
        toCells(g, cells, heights);
        ASSERT_TRUE(CBitboardSearch::canSearch(cells, heights, g.toMove(), SSearchRules::HardDepth)) << moves;
        CBitboardSearch search;
        const u8 fast = search.searchColumn(cells, heights, g.toMove(), SSearchRules::HardDepth);
        Player player(g, 2);
        EXPECT_EQ(player.ai.chooseColumn(), fast) << moves;
    }
}

TEST_F(AiSearchTest, PlainSearchAgreesWithMinimaxAndLeavesTheBoardAsItWas)
{
    // The plain search is the yardstick of the benchmark and the player's fall-back.
    std::mt19937 rng(7);
    const int positions = SlowBuild ? 40 : 200;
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
        EXPECT_EQ(CPlainSearch::searchColumn(cells, heights, g.toMove(), depth),
                  minimaxChoice(g.board, g.toMove(), depth));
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
    struct W
    {
        u8 a, b, c, d;
        int score;
    };
    const W windows[] = {{1, 1, 1, 1, 100000}, {2, 2, 2, 2, -100000}, {1, 1, 1, 0, 100}, {0, 1, 0, 1, 10},
                         {0, 0, 0, 1, 1},      {2, 0, 2, 2, -120},    {2, 2, 0, 0, -10}, {0, 2, 0, 0, -1},
                         {1, 2, 0, 0, 0},      {0, 0, 0, 0, 0},       {1, 1, 1, 2, 0}};
    for (const W& w : windows)
        EXPECT_EQ(CCommandAIInput::scoreWindow(w.a, w.b, w.c, w.d, 1, 2), w.score)
            << int(w.a) << int(w.b) << int(w.c) << int(w.d);
}

TEST_F(AiSearchTest, SearchLevelsWinBlockAndOpenInTheCentre)
{
    struct Case
    {
        const char* moves;
        int expected;
        const char* why;
    };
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
    struct Case
    {
        const char* moves;
        std::vector<int> draws;
        int expected;
        int drawsUsed;
        const char* why;
    };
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
