// The computer player as a command: registration, its turn with thinking time and hover
// movements under a test timer, the end of the game, and whole games of two computer players
// through the real referee on the command stack.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include "GameTestSupport.h"
#include "command/CCommandStack.h"
#include "game/CCommandAIInput.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandStartGame.h"

using namespace gametest;
using namespace vostrel::command;
using irr::u8;
using Lines = std::vector<std::string>;

namespace
{
    // The player with a probe below it in the referee's place.
    class AiPlayerTest : public ::testing::Test
    {
    protected:
        AiPlayerTest() : ai("Bot", "ai-1", 1, &timer) { link(&below, &ai); }
        ~AiPlayerTest() override
        {
            ai.setLowerCommand(nullptr);
            below.setUpperCommand(nullptr);
        }

        void answer(IMessage* m) { below.announce(m); }
        Lines take()
        {
            Lines requests = below.down;
            below.down.clear();
            return requests;
        }
        void at(irr::u32 time)
        {
            timer.now = time;
            ai.step();
        }

        CaptureLogger logger;
        FakeTimer timer;
        FixedRandom random;
        Probe below;
        CCommandAIInput ai;
    };
}

TEST_F(AiPlayerTest, RegistersAndTakesOnlyItsOwnId)
{
    ai.onStartGame();
    EXPECT_EQ(take(), (Lines{"RegisterPlayer(ai-1,Bot)"}));
    EXPECT_TRUE(logger.hasLine(L"CCommandAIInput: Game will start, I need to register", irr::ELL_INFORMATION));
    answer(new CPlayerRegistered("someone-else", "Eve", 1));
    EXPECT_EQ(ai.getPlayerId(), 0);
    answer(new CPlayerRegistered("ai-1", "Bot", 2));
    EXPECT_EQ(ai.getPlayerId(), 2);
    EXPECT_TRUE(logger.hasLine(L"CCommandAiInput: I got an internal Id 2 after registering (Name=Bot, uuid=ai-1/ai-1)",
                               irr::ELL_INFORMATION));
    // Another player's turn: nothing to do.
    answer(new CActivePlayer(1));
    EXPECT_FALSE(ai.isActive());
    EXPECT_TRUE(take().empty());
}

TEST_F(AiPlayerTest, ThinksWhileHoveringAndThenPlaysHoverClickDrop)
{
    ai.onStartGame();
    answer(new CPlayerRegistered("ai-1", "Bot", 2));
    answer(new CCoinDropped(1, 0));
    take();
    timer.now = 10000;
    // Draws of the turn: thinking time 1500 (move at 12500), no draw for the level-1 search,
    // the first hovered column 3 % 7 = 3, the hover period 200 (next hover at 10700, leave at 10580).
    random.add({1500, 3, 200});
    answer(new CActivePlayer(2));
    EXPECT_TRUE(logger.hasLine(L"CCommandAIInput: I (2 / 2) am now the active player", irr::ELL_INFORMATION));
    EXPECT_TRUE(ai.isActive());
    EXPECT_EQ(ai.getMoveTime(), 12500u);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,3)"}));
    const u8 chosen = ai.getChosenColumn();
    ASSERT_LT(chosen, 7);

    at(10579);
    EXPECT_TRUE(take().empty());
    at(10580);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,255)"}));
    at(10699);
    EXPECT_TRUE(take().empty());
    random.add({12, 500}); // next column 12 % 7 = 5, then a period of 1000 ms
    at(10700);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,5)"}));
    at(11579);
    EXPECT_TRUE(take().empty());
    at(11580);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,255)"}));
    random.add({6, 500}); // column 6, next hover at 12700: after the move
    at(11700);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,6)"}));
    at(12499);
    EXPECT_TRUE(take().empty());
    at(12500);
    const std::string c = std::to_string(chosen);
    EXPECT_EQ(take(), (Lines{"HoverColumn(2," + c + ")", "ClickColumn(2," + c + ")", "CoinDrop(2," + c + ")",
                             "HoverColumn(2,255)"}));
    EXPECT_FALSE(ai.isActive());
    at(20000);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(random.overdrawn, 0);
    EXPECT_TRUE(random.values.empty());
}

TEST_F(AiPlayerTest, ThinkingTimeLiesBetweenOneAndThreeSeconds)
{
    ai.onStartGame();
    answer(new CPlayerRegistered("ai-1", "Bot", 1));
    struct Case
    {
        int draw;
        irr::u32 expected;
    };
    for (const Case& k : {Case{0, 1000}, Case{2000, 3000}, Case{2001, 1000}, Case{32767, 1000 + 32767 % 2001}})
    {
        timer.now = 5000;
        random.add({k.draw, 0, 0});
        answer(new CActivePlayer(1));
        EXPECT_EQ(ai.getMoveTime(), 5000 + k.expected) << k.draw;
        answer(new CActivePlayer(2)); // the turn is taken away again
        EXPECT_FALSE(ai.isActive());
    }
}

TEST_F(AiPlayerTest, NeverMovesWithoutATimerOrWhileTimeStands)
{
    for (irr::ITimer* t : {static_cast<irr::ITimer*>(nullptr), static_cast<irr::ITimer*>(&timer)})
    {
        CCommandAIInput player("Bot", "ai-2", 2, t);
        Probe referee;
        link(&referee, &player);
        player.onStartGame();
        player.onPlayerRegistered("ai-2", "Bot", 1);
        timer.now = 0;
        random.add({0, 0, 0});
        player.onActivePlayer(1);
        for (int frame = 0; frame < 200; ++frame)
            player.step();
        EXPECT_EQ(std::count_if(referee.down.begin(), referee.down.end(),
                                [](const std::string& m) { return m.rfind("CoinDrop", 0) == 0; }),
                  0);
        EXPECT_TRUE(player.isActive());
        player.setLowerCommand(nullptr);
    }
}

TEST_F(AiPlayerTest, KeepsItsBoardFromValidDropsOnlyAndStopsWhenTheGameIsDecided)
{
    ai.onStartGame();
    answer(new CPlayerRegistered("ai-1", "Bot", 2));
    take();
    // Columns outside 0 to 6 change nothing; nor does a drop into a full column.
    answer(new CCoinDropped(1, 7));
    answer(new CCoinDropped(1, 255));
    for (int i = 0; i < 7; ++i)
        answer(new CCoinDropped(irr::s8(1 + i % 2), 6));
    EXPECT_EQ(ai.getColumnHeights()[6], 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(ai.getColumnHeights()[c], 0);
    EXPECT_EQ(ai.getCells()[5 * 7 + 6], 2);
    EXPECT_TRUE(take().empty());

    // Four of player 1 in column 0: the player lets go of the board at once.
    for (int i = 0; i < 4; ++i)
        answer(new CCoinDropped(1, 0));
    EXPECT_TRUE(ai.isGameOver());
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,255)"}));
    // A turn that begins on a decided board only lets go again.
    answer(new CActivePlayer(2));
    EXPECT_FALSE(ai.isActive());
    EXPECT_EQ(take(), (Lines{"HoverColumn(2,255)"}));
    EXPECT_FALSE(logger.hasLine(L"CCommandAIInput: I (2 / 2) am now the active player", irr::ELL_INFORMATION));
    EXPECT_EQ(random.draws, 0);
}

TEST_F(AiPlayerTest, APlayableColumnReplacesAChoiceThatBecameFull)
{
    // The chosen column fills up before the move (only possible with a board copy that moved on):
    // a random playable column is played instead.
    CCommandAIInput player("Mix", "ai-3", 0, &timer);
    Probe referee;
    link(&referee, &player);
    player.onStartGame();
    player.onPlayerRegistered("ai-3", "Mix", 1);
    for (int i = 0; i < 5; ++i)
        player.onCoinDropped(irr::s8(2 - i % 2), 3);
    // Thinking 1000 ms, a random move (10 < 45) to column 3 % 7 = 3, first hover 0, period 0.
    random.add({0, 10, 3, 0, 0});
    timer.now = 0;
    player.onActivePlayer(1);
    ASSERT_EQ(player.getChosenColumn(), 3);
    player.onCoinDropped(2, 3); // column 3 is now full
    referee.down.clear();
    random.add({4}); // the fifth of the six free columns: 5
    timer.now = 1000;
    player.step();
    EXPECT_EQ(referee.down, (Lines{"HoverColumn(1,5)", "ClickColumn(1,5)", "CoinDrop(1,5)", "HoverColumn(1,255)"}));
    EXPECT_EQ(random.overdrawn, 0);
    player.setLowerCommand(nullptr);
}

namespace
{
    bool fourInLine(const u8 board[7][6], int c, int r)
    {
        const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (const auto& d : dirs)
        {
            int n = 1;
            for (int s = -1; s <= 1; s += 2)
                for (int k = 1; k < 4; ++k)
                {
                    const int cc = c + s * k * d[0], rr = r + s * k * d[1];
                    if (cc < 0 || cc > 6 || rr < 0 || rr > 5 || board[cc][rr] != board[c][r])
                        break;
                    ++n;
                }
            if (n >= 4)
                return true;
        }
        return false;
    }
}

TEST(AiPlayerGame, TwoComputerPlayersFinishAGameThroughTheReferee)
{
    struct Case
    {
        int topLevel;
        int lowerLevel;
        unsigned seed;
    };
    const Case cases[] = {{2, 2, 1}, {1, 2, 2}, {2, 0, 3}, {0, 1, 4}, {0, 0, 5}, {0, 0, 6}};
    for (const Case& k : cases)
    {
        CaptureLogger logger;
        FakeTimer timer;
        std::mt19937 rng(k.seed);
        setRandomSource([&rng]() { return int(rng() & 0x7FFF); });
        {
            CCommandStack stack;
            CCommandGameLogic* referee = new CCommandGameLogic();
            Probe* probe = new Probe();
            CCommandAIInput* lower = new CCommandAIInput("Lower", "uuid-lower", k.lowerLevel, &timer);
            CCommandAIInput* top = new CCommandAIInput("Top", "uuid-top", k.topLevel, &timer);
            for (ICommand* c : std::vector<ICommand*>{referee, probe, lower, top, new CCommandStartGame()})
            {
                stack.push(c, true);
                c->drop();
            }
            bool finished = false;
            for (int frame = 0; frame < 20000 && !finished; ++frame)
            {
                stack.run();
                timer.now += 16;
                finished = std::find_if(probe->up.begin(), probe->up.end(), [](const std::string& m) {
                               return m.rfind("GameFinished", 0) == 0;
                           }) != probe->up.end();
            }
            ASSERT_TRUE(finished) << "levels " << k.topLevel << "/" << k.lowerLevel;
            for (int frame = 0; frame < 500; ++frame) // nothing more happens after the end
            {
                stack.run();
                timer.now += 16;
            }
            EXPECT_EQ(top->getPlayerId(), 1);
            EXPECT_EQ(lower->getPlayerId(), 2);
            EXPECT_FALSE(top->isActive());
            EXPECT_FALSE(lower->isActive());

            // The input nearest the top was registered first, then the referee opened the game.
            ASSERT_GE(probe->up.size(), 3u);
            EXPECT_EQ(probe->up[0], "PlayerRegistered(uuid-top,Top,1)");
            EXPECT_EQ(probe->up[1], "PlayerRegistered(uuid-lower,Lower,2)");
            EXPECT_EQ(probe->up[2], "ActivePlayer(1)");

            // Every drop request was accepted: each came from the player whose turn it was,
            // into a column with room, and the referee's board agrees with the one kept here.
            u8 board[7][6] = {};
            u8 heights[7] = {};
            int requests = 0, accepted = 0, lastColumn = -1, expectedPlayer = 1;
            for (const std::string& m : probe->down)
                requests += m.rfind("CoinDrop(", 0) == 0;
            std::string result;
            for (const std::string& m : probe->up)
            {
                if (m.rfind("CoinDropped(", 0) == 0)
                {
                    const int player = m[12] - '0', column = m[14] - '0';
                    EXPECT_EQ(player, expectedPlayer);
                    ASSERT_LT(heights[column], 6);
                    board[column][heights[column]++] = u8(player);
                    lastColumn = column;
                    expectedPlayer = 3 - expectedPlayer;
                    ++accepted;
                }
                if (m.rfind("GameFinished(", 0) == 0)
                    result = m;
            }
            EXPECT_EQ(requests, accepted);
            ASSERT_GE(lastColumn, 0);
            const bool won = fourInLine(board, lastColumn, heights[lastColumn] - 1);
            const int lastPlayer = board[lastColumn][heights[lastColumn] - 1];
            EXPECT_EQ(result, won ? "GameFinished(" + std::to_string(lastPlayer) + ")" : "GameFinished(0)");
            if (!won)
            {
                EXPECT_EQ(accepted, 42);
            }
            for (int c = 0; c < 7; ++c)
                for (int r = 0; r < 6; ++r)
                    EXPECT_EQ(referee->getBoard().cells[r * 7 + c], board[c][r]);
        }
        setRandomSource(nullptr);
        EXPECT_TRUE(logger.hasLine(L"CCommandStartGame: destructor", irr::ELL_INFORMATION));
    }
}
