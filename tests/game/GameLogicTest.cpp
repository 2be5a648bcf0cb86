// The referee, driven by messages only: registration, turns, rejected requests, the winning
// line of every direction, the draw, and a game that stays finished.
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>
#include "GameTestSupport.h"
#include "game/CCommandGameLogic.h"
#include "game/limitPlayerName.h"
#include "helpers/StringHelpers.h"

using namespace gametest;
using vostrel::command::CCommandGameLogic;
using Lines = std::vector<std::string>;

namespace
{
    // The referee with a probe above it, as on the stack: requests go down, answers come up.
    class RefereeTest : public ::testing::Test
    {
    protected:
        RefereeTest() { link(&referee, &probe); }

        void drop(int player, int column) { probe.request(new CCoinDrop(irr::u8(player), irr::s8(column))); }
        void start() { probe.request(new CStartGame()); }
        // Plays the columns alternately, starting with the active player; returns the answers.
        Lines play(const std::string& columns)
        {
            probe.up.clear();
            for (char c : columns)
            {
                const int active = referee.getBoard().activePlayer;
                drop(active, c - '0');
            }
            return take();
        }
        Lines take()
        {
            Lines answers = probe.up;
            probe.up.clear();
            return answers;
        }

        CaptureLogger logger;
        CCommandGameLogic referee;
        Probe probe;
    };

    // Lets a test lay out a board directly.
    class BoardReferee : public CCommandGameLogic
    {
    public:
        void set(int column, int row, irr::u8 player) { board.cells[row * 7 + column] = player; }
    };
}

TEST_F(RefereeTest, RegistersTwoPlayersInArrivalOrderAndRefusesOthers)
{
    probe.request(new CRegisterPlayer("uuid-b", "Zoe"));
    probe.request(new CRegisterPlayer("uuid-b", "Zoe again"));
    probe.request(new CRegisterPlayer("uuid-a", "Adam"));
    probe.request(new CRegisterPlayer("uuid-c", "Carl"));
    EXPECT_EQ(take(), (Lines{"PlayerRegistered(uuid-b,Zoe,1)", "PlayerRegistered(uuid-a,Adam,2)"}));
    EXPECT_TRUE(
        logger.hasLine(L"CCommandGameLogic: Register player \"Zoe\" with UUID \"uuid-b\".", irr::ELL_INFORMATION));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player \"Zoe again\" with UUID \"uuid-b\" cannot be registered.",
                               irr::ELL_ERROR));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player \"Carl\" with UUID \"uuid-c\" cannot be registered.",
                               irr::ELL_ERROR));
    EXPECT_EQ(referee.getPlayers().size(), 2u);
    EXPECT_EQ(referee.getPlayers().at("uuid-b"), 1);

    probe.request(new CPlayerReady(2));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player Ready: 2", irr::ELL_INFORMATION));
}

// A ready after the end (the other side's "again" that a new round never follows) starts
// nothing and is not logged as the ready of a new round; before the end it is.
TEST_F(RefereeTest, ReadyAfterTheEndIsIgnoredSilently)
{
    probe.request(new CPlayerReady(1));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player Ready: 1", irr::ELL_INFORMATION));
    start();
    EXPECT_EQ(play("010101").size(), 12u);
    probe.request(new CPlayerReady(2));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player Ready: 2", irr::ELL_INFORMATION)) << "still playing";
    EXPECT_EQ(play("0").back(), "GameFinished(1)");
    const size_t linesAtTheEnd = logger.lines.size();
    for (irr::u8 player : {1, 2})
        probe.request(new CPlayerReady(player));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(logger.lines.size(), linesAtTheEnd);
}

TEST_F(RefereeTest, KeepsTheTurnAndIgnoresWhatIsNotAllowed)
{
    // Nothing is accepted before the start, not even from "player 0", the active player of then.
    drop(1, 3);
    drop(0, 3);
    probe.request(new CHoverColumn(0, 2));
    probe.request(new CClickColumn(1, 2));
    EXPECT_TRUE(take().empty());

    start();
    EXPECT_EQ(take(), (Lines{"ActivePlayer(1)"}));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Let the game begin", irr::ELL_INFORMATION));

    const size_t linesBefore = logger.lines.size();
    drop(2, 3); // not the active player: silently ignored
    probe.request(new CHoverColumn(2, 3));
    probe.request(new CClickColumn(2, 3));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(logger.lines.size(), linesBefore);

    probe.request(new CHoverColumn(1, 255));
    probe.request(new CClickColumn(1, 4));
    EXPECT_EQ(take(), (Lines{"ColumnHovered(1,255)", "ColumnClicked(1,4)"}));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player 1 has hovered column 255", irr::ELL_INFORMATION));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player 1 has clicked column 4", irr::ELL_INFORMATION));

    drop(1, -1);
    drop(1, 7);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player 1 (1) tries invalid column -1", irr::ELL_ERROR));
    EXPECT_TRUE(logger.hasLine(L"CCommandGameLogic: Player 1 (1) tries invalid column 7", irr::ELL_ERROR));

    // Six coins fill column 2; the seventh changes nothing and the same player stays active.
    EXPECT_EQ(play("222222"), (Lines{"CoinDropped(1,2)", "ActivePlayer(2)", "CoinDropped(2,2)", "ActivePlayer(1)",
                                     "CoinDropped(1,2)", "ActivePlayer(2)", "CoinDropped(2,2)", "ActivePlayer(1)",
                                     "CoinDropped(1,2)", "ActivePlayer(2)", "CoinDropped(2,2)", "ActivePlayer(1)"}));
    EXPECT_TRUE(
        logger.hasLine(L"CCommandGameLogic: Player 1 (1) dropped coin in column 2 Row 0", irr::ELL_INFORMATION));
    EXPECT_TRUE(
        logger.hasLine(L"CCommandGameLogic: Player 2 (2) dropped coin in column 2 Row 5", irr::ELL_INFORMATION));
    const size_t linesAfterFill = logger.lines.size();
    drop(1, 2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(logger.lines.size(), linesAfterFill);
    EXPECT_EQ(referee.getBoard().activePlayer, 1);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(referee.getBoard().cells[row * 7 + 2], row % 2 == 0 ? 1 : 2);
}

TEST_F(RefereeTest, ReportsTheLineAndTheWinnerForEveryDirection)
{
    struct Case
    {
        const char* moves;
        const char* streak;
        int winner;
    };
    const Case cases[] = {
        {"0101010", "WinStreak(0,0)(0,1)(0,2)(0,3)", 1}, // straight up
        {"03344556", "WinStreak(3,0)(4,0)(5,0)(6,0)", 2}, // to the right, second player
        {"01123223633", "WinStreak(0,0)(1,1)(2,2)(3,3)", 1}, // up and right
        {"65543443033", "WinStreak(6,0)(5,1)(4,2)(3,3)", 1}, // up and left, from its lowest cell
        {"632216110000", "WinStreak(3,0)(2,1)(1,2)(0,3)", 2}, // up and left, second player
    };
    for (const Case& k : cases)
    {
        CaptureLogger caseLogger;
        CCommandGameLogic game;
        Probe above;
        link(&game, &above);
        above.request(new CStartGame());
        std::string moves = k.moves;
        for (size_t i = 0; i < moves.size(); ++i)
            above.request(new CCoinDrop(game.getBoard().activePlayer, irr::s8(moves[i] - '0')));
        ASSERT_GE(above.up.size(), 3u) << k.moves;
        const Lines last(above.up.end() - 3, above.up.end());
        EXPECT_EQ(last, (Lines{"CoinDropped(" + std::to_string(k.winner) + "," + std::string(1, moves.back()) + ")",
                               k.streak, "GameFinished(" + std::to_string(k.winner) + ")"}))
            << k.moves;
        EXPECT_EQ(std::count(above.up.begin(), above.up.end(), "ActivePlayer(" + std::to_string(3 - k.winner) + ")") +
                      std::count(above.up.begin(), above.up.end(), "ActivePlayer(" + std::to_string(k.winner) + ")"),
                  long(moves.size())) // the start and one per move that did not end the game
            << k.moves;
        EXPECT_EQ(game.getBoard().activePlayer, 0);
    }
}

TEST_F(RefereeTest, FullBoardWithoutLineIsADrawAndNothingIsAcceptedAfterwards)
{
    start();
    // Rows alternate 1122112 and 2211221: no line of four anywhere.
    const std::string pair = "02134650213465";
    const Lines answers = play(pair + pair + pair);
    ASSERT_EQ(answers.size(), 42u * 2);
    EXPECT_EQ(answers[answers.size() - 2], "CoinDropped(2,5)");
    EXPECT_EQ(answers.back(), "GameFinished(0)");
    EXPECT_EQ(std::count_if(answers.begin(), answers.end(),
                            [](const std::string& a) { return a.rfind("WinStreak", 0) == 0; }),
              0);
    EXPECT_EQ(referee.getBoard().activePlayer, 0);

    // After the end: the last mover, the other player and "player 0" are all ignored.
    drop(2, 0);
    drop(1, 0);
    drop(0, 0);
    probe.request(new CHoverColumn(0, 1));
    probe.request(new CClickColumn(0, 1));
    EXPECT_TRUE(take().empty());
}

TEST_F(RefereeTest, NothingIsAcceptedAfterAWin)
{
    start();
    play("0101010");
    EXPECT_EQ(referee.getBoard().activePlayer, 0);
    take();
    for (int player : {0, 1, 2})
    {
        drop(player, 4);
        probe.request(new CHoverColumn(irr::u8(player), 4));
        probe.request(new CClickColumn(irr::u8(player), 4));
    }
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(referee.getBoard().cells[4], 0);
}

TEST_F(RefereeTest, EveryLineOfFourIsReportedFromItsFirstCellOutwards)
{
    // Each of the 69 lines alone on the board; the expected order, found here by sorting the
    // cells in scan order (bottom row first, left to right), is the start cell and then outwards.
    const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}}; // (column step, row step)
    int lines = 0;
    for (const auto& d : dirs)
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
            {
                const int ec = c + 3 * d[0], er = r + 3 * d[1];
                if (ec < 0 || ec > 6 || er > 5)
                    continue;
                for (irr::u8 player : {1, 2})
                {
                    BoardReferee board;
                    Probe above;
                    link(&board, &above);
                    std::vector<std::pair<int, int>> cells; // (row, column)
                    for (int k = 0; k < 4; ++k)
                    {
                        board.set(c + k * d[0], r + k * d[1], player);
                        cells.push_back({r + k * d[1], c + k * d[0]});
                    }
                    std::sort(cells.begin(), cells.end());
                    std::string expected = "WinStreak";
                    for (const auto& cell : cells)
                        expected += "(" + std::to_string(cell.second) + "," + std::to_string(cell.first) + ")";
                    EXPECT_EQ(board.checkBoard(), player);
                    EXPECT_EQ(above.up, (Lines{expected}));
                }
                ++lines;
            }
    EXPECT_EQ(lines, 69);
}

TEST_F(RefereeTest, OfSeveralLinesTheFirstInScanOrderWins)
{
    struct Case
    {
        std::vector<std::pair<int, int>> coins;
        std::string streak;
    };
    const Case cases[] = {
        // A line of five reports the four cells nearest its start.
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, "WinStreak(0,0)(1,0)(2,0)(3,0)"},
        // A vertical line from (2,0) and a horizontal one from (2,3): the bottom start comes first.
        {{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, "WinStreak(2,0)(2,1)(2,2)(2,3)"},
        // From one start cell, up comes before right before the diagonals.
        {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 2}, {3, 3}},
         "WinStreak(0,0)(0,1)(0,2)(0,3)"},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 2}, {3, 3}}, "WinStreak(0,0)(1,0)(2,0)(3,0)"},
        {{{3, 0}, {4, 1}, {5, 2}, {6, 3}, {2, 1}, {1, 2}, {0, 3}}, "WinStreak(3,0)(4,1)(5,2)(6,3)"},
    };
    for (const Case& k : cases)
    {
        BoardReferee board;
        Probe above;
        link(&board, &above);
        for (const auto& coin : k.coins)
            board.set(coin.first, coin.second, 1);
        EXPECT_EQ(board.checkBoard(), 1);
        EXPECT_EQ(above.up, (Lines{k.streak}));
    }
    // No line: 0 while a cell is empty, 3 when full (and nothing is sent).
    BoardReferee board;
    Probe above;
    link(&board, &above);
    EXPECT_EQ(board.checkBoard(), 0);
    const char* rows[2] = {"1122112", "2211221"};
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r)
            board.set(c, r, irr::u8(rows[r % 2][c] - '0'));
    EXPECT_EQ(board.checkBoard(), 3);
    EXPECT_TRUE(above.up.empty());
    board.finishGame(3);
    board.finishGame(7);
    EXPECT_EQ(above.up, (Lines{"GameFinished(0)"}));
}

TEST_F(RefereeTest, ASecondStartGivesTheTurnToPlayerOneOnTheSameBoard)
{
    start();
    play("34");
    take();
    start();
    EXPECT_EQ(take(), (Lines{"ActivePlayer(1)"}));
    EXPECT_EQ(referee.getBoard().cells[3], 1);
    EXPECT_EQ(referee.getBoard().cells[4], 2);
}

TEST_F(RefereeTest, RandomRequestsKeepTheRulesOfTheGame)
{
    // Random drops, hovers and clicks from players 0 to 3 into columns -2 to 8, checked against
    // a model of the rules kept here: turns alternate, only playable columns of the active player
    // are accepted, the result matches the board, and nothing is accepted after the end.
    std::mt19937 rng(424242);
    for (int game = 0; game < 300; ++game)
    {
        CaptureLogger quiet;
        CCommandGameLogic ref;
        Probe above;
        link(&ref, &above);
        above.request(new CStartGame());
        irr::u8 model[7][6] = {};
        int heights[7] = {};
        int active = 1, coins = 0;
        bool over = false;
        for (int request = 0; request < 400; ++request)
        {
            above.up.clear();
            const int player = int(rng() % 4);
            const int column = int(rng() % 11) - 2;
            const int kind = int(rng() % 5);
            if (kind == 0)
            {
                above.request(new CHoverColumn(irr::u8(player), irr::u8(column)));
                const bool passes = !over && player == active;
                EXPECT_EQ(above.up, passes ? Lines{"ColumnHovered(" + std::to_string(player) + "," +
                                                   std::to_string(irr::u8(column)) + ")"}
                                           : Lines{});
                continue;
            }
            above.request(new CCoinDrop(irr::u8(player), irr::s8(column)));
            if (over || player != active || column < 0 || column > 6 || heights[column] >= 6)
            {
                EXPECT_TRUE(above.up.empty()) << "game " << game << " request " << request;
                continue;
            }
            model[column][heights[column]++] = irr::u8(player);
            ++coins;
            ASSERT_FALSE(above.up.empty());
            EXPECT_EQ(above.up[0], "CoinDropped(" + std::to_string(player) + "," + std::to_string(column) + ")");
            // Does the new coin complete a line? (Before it there was none.)
            bool line = false;
            const int r = heights[column] - 1;
            const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
            for (const auto& d : dirs)
            {
                int n = 1;
                for (int s = -1; s <= 1; s += 2)
                    for (int k = 1; k < 4; ++k)
                    {
                        const int c = column + s * k * d[0], rr = r + s * k * d[1];
                        if (c < 0 || c > 6 || rr < 0 || rr > 5 || model[c][rr] != player)
                            break;
                        ++n;
                    }
                line = line || n >= 4;
            }
            if (line)
            {
                ASSERT_EQ(above.up.size(), 3u);
                EXPECT_EQ(above.up[1].rfind("WinStreak", 0), 0u);
                EXPECT_EQ(above.up[2], "GameFinished(" + std::to_string(player) + ")");
                over = true;
            }
            else if (coins == 42)
            {
                EXPECT_EQ(above.up, (Lines{above.up[0], "GameFinished(0)"}));
                over = true;
            }
            else
            {
                active = 3 - active;
                EXPECT_EQ(above.up, (Lines{above.up[0], "ActivePlayer(" + std::to_string(active) + ")"}));
            }
        }
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                ASSERT_EQ(ref.getBoard().cells[r * 7 + c], model[c][r]) << "game " << game;
        EXPECT_EQ(ref.getBoard().activePlayer, over ? 0 : active);
    }
}

// Names registered from anywhere (a peer, too) keep the one length limit, cut on a character
// boundary of their UTF-8 form; ASCII names pass byte for byte.
TEST_F(RefereeTest, RegisteredNamesKeepTheLengthLimit)
{
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "\xC3\xA9"; // U+00E9
    probe.request(new CRegisterPlayer("uuid-a", longName));
    probe.request(new CRegisterPlayer("uuid-b", "Zoe R&D <x>"));
    const Lines answers = take();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "PlayerRegistered(uuid-a," + longName.substr(0, 64) + ",1)");
    EXPECT_EQ(answers[1], "PlayerRegistered(uuid-b,Zoe R&D <x>,2)");
    EXPECT_TRUE(logger.contains(L"CCommandGameLogic: Register player \"" + std::wstring(32, L'\u00E9') +
                                    L"\" with UUID \"uuid-a\".",
                                irr::ELL_INFORMATION));
}

// A name that shows nothing becomes the default name of the id it gets; any other name stays.
TEST_F(RefereeTest, BlankNamesBecomeTheDefaultNameOfTheirId)
{
    struct Case
    {
        std::string first, second;
        std::string registeredFirst, registeredSecond;
    };
    const std::vector<Case> cases = {
        {"", " \t ", "Player One", "Player Two"},
        // No-break and ideographic spaces, a zero-width space and a direction mark.
        {"\xC2\xA0\xE3\x80\x80", "\xE2\x80\x8B\xE2\x80\x8F", "Player One", "Player Two"},
        {" Ann ", "\xC2\xA0.", " Ann ", "\xC2\xA0."},
    };
    for (const Case& c : cases)
    {
        CCommandGameLogic fresh;
        Probe freshProbe;
        link(&fresh, &freshProbe);
        freshProbe.request(new CRegisterPlayer("uuid-a", c.first));
        freshProbe.request(new CRegisterPlayer("uuid-b", c.second));
        EXPECT_EQ(freshProbe.up, (Lines{"PlayerRegistered(uuid-a," + c.registeredFirst + ",1)",
                                        "PlayerRegistered(uuid-b," + c.registeredSecond + ",2)"}))
            << c.first;
    }
}

TEST(PlayerName, LimitAndConversions)
{
    using namespace vostrel::command;
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"Ann", "Ann"},
        {std::string(40, 'x'), std::string(32, 'x')},
        {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
        {"\xF0\x9F\x98\x80 smile", "\xF0\x9F\x98\x80 smile"},
        {"Latin-1 \xFC", "Latin-1 \xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limitPlayerName(c.in), c.out) << c.in;
    EXPECT_EQ(vostrel::toWideString("J\xC3\xBCrgen \xE4\xB8\xAD"), L"J\u00FCrgen \u4E2D");
    EXPECT_EQ(playerNameToUtf8(L"Gr\u00F6\u00DFe"), "Gr\xC3\xB6\xC3\x9F"
                                                    "e");
    EXPECT_EQ(playerNameToUtf8(std::wstring(33, L'\u4E2D')).size(), 32u * 3u);
}

// The cut never separates a letter from the combining marks after it: the letter goes with them.
TEST(PlayerName, CutKeepsCombiningMarksWithTheirBase)
{
    using namespace vostrel::command;
    const std::wstring x31(31, L'x');
    struct Case
    {
        std::wstring in;
        std::wstring out;
    };
    const std::vector<Case> cases = {
        // The 32nd character is "e", its acute the 33rd: both go.
        {x31 + L"e\u0301z", x31},
        // Two marks on the 32nd character; an enclosing mark (Me) on it.
        {x31 + L"b\u0301\u0308", x31},
        {x31 + L"b\u20DD", x31},
        // A precomposed letter and a spacing mark (Mc, U+0903) are characters of their own.
        {x31 + L"\u00E9\u0903", x31 + L"\u00E9"},
        {x31 + L"\u0915\u0903", x31 + L"\u0915"},
        // A mark that fits stays; one letter with more marks than the limit is cut at the limit.
        {x31 + L"\u0301", x31 + L"\u0301"},
        {L"e" + std::wstring(40, L'\u0301'), L"e" + std::wstring(31, L'\u0301')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limitPlayerNameW(c.in), c.out) << vostrel::toNarrowString(c.in);
    // The UTF-8 form (setup.xml, the messages) cuts the same way.
    EXPECT_EQ(limitPlayerName(std::string(31, 'x') + "e\xCC\x81z"), std::string(31, 'x'));
}
