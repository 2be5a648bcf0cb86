// A whole local game through the real commands on one stack (referee, scene, two mouse inputs,
// recorder, start), driven by mouse events and frames on a null device.
#include "PlayFixture.h"
#include "command/CCommandStack.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandUserInput.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/EMessageId.h"

using namespace playtest;
namespace msg = vostrel::messages;
using namespace vostrel::command;

TEST(LocalGame, MouseClicksPlayAVerticalWinAndTheRecorderKeepsTheRefereesAnswers)
{
    BoardWorld world;
    FakeTimer timer{1000};
    FakeRenderer* renderer = new FakeRenderer(world.smgr);
    CCommandStack stack;
    // Each command goes to the stack and the local reference is dropped at once, so from here on
    // the stack's hold keeps it alive; the raw pointer is still returned so the scene and the
    // recorder can be cast and used below.
    auto push = [&](ICommand* c) {
        stack.push(c, true);
        c->drop();
        return c;
    };
    push(new CCommandGameLogic());
    auto* scene = static_cast<CCommandGameScene*>(
        push(new CCommandGameScene(world.smgr, world.gui, world.driver, renderer, &timer, &stack, nullptr, nullptr)));
    push(new CCommandUserInput("Bob", "uuid-bob", world.smgr));
    push(new CCommandUserInput("Ann", "uuid-ann", world.smgr));
    auto* recorder = static_cast<CCommandRecorder*>(push(new CCommandRecorder(nullptr, &timer, "")));
    recorder->grab();
    push(new CCommandStartGame());
    // The first run handles the start command before any input is sent.
    ASSERT_TRUE(stack.run());

    // Each frame moves the fake clock 16 ms and runs the stack once, so 60 frames give 960 ms of
    // game time, enough for a coin to land.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
        {
            timer.now += 16;
            stack.run();
        }
    };
    // The moves alternate between columns 3 and 4, so the first player fills column 3 on moves 1,
    // 3, 5 and 7; the seventh drop makes four in a column, leaving heights 4 and 3.
    const int columns[] = {3, 4, 3, 4, 3, 4, 3};
    for (int column : columns)
    {
        // A click is only sent when no coin is in the air; the 60 frames after it let the coin
        // land.
        ASSERT_FALSE(scene->isCoinFalling());
        const irr::core::position2di at = world.columnPoint(column);
        // Move, press and release at the same point give the hover first, then the click.
        stack.OnEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, at));
        stack.OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, at));
        stack.OnEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, at));
        ASSERT_TRUE(scene->isCoinFalling()) << column;
        frames(60);
    }
    EXPECT_TRUE(scene->isGameOver());
    EXPECT_TRUE(world.resultTab->isVisible());
    // Player 1 makes the first drop (see the drops below), and the label names Ann, the input
    // pushed last, as the winner.
    EXPECT_EQ(std::wstring(world.resultLabel->getText()), L"Ann wins the game");
    EXPECT_EQ(scene->getColumnHeight(3), 4);
    EXPECT_EQ(scene->getColumnHeight(4), 3);
    // Further clicks change nothing.
    stack.OnEvent(mouseEvent(irr::EMIE_MOUSE_MOVED, world.columnPoint(0)));
    stack.OnEvent(mouseEvent(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(0)));
    stack.OnEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(0)));
    // Still seven coins, one for each entry of columns.
    EXPECT_EQ(scene->getCoins().size(), 7u);

    // The recorder saw the referee's answers only: drops alternate, then the line and the result.
    std::vector<std::pair<int, int>> drops;
    std::vector<irr::s16> tail;
    for (const auto& m : recorder->getMessages())
    {
        if (m->getMessageId() == msg::CoinDropped)
        {
            auto* d = static_cast<msg::CCoinDropped*>(m.get());
            drops.push_back({d->getPlayerId(), d->getColumn()});
        }
        // Delay messages are left out so that the last three entries are the final drop, the line
        // and the result.
        if (m->getMessageId() != msg::Delay)
            tail.push_back(m->getMessageId());
        EXPECT_NE(m->getMessageId(), msg::CoinDrop);
        EXPECT_NE(m->getMessageId(), msg::HoverColumn);
        EXPECT_NE(m->getMessageId(), msg::StartGame);
    }
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}, {1, 3}, {2, 4}, {1, 3}, {2, 4}, {1, 3}}));
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<irr::s16>(tail.end() - 3, tail.end()),
              (std::vector<irr::s16>{msg::CoinDropped, msg::WinStreak, msg::GameFinished}));
    // The recorder's reference is dropped; the renderer's own reference from new is dropped here
    // as well.
    recorder->drop();
    renderer->drop();
}
