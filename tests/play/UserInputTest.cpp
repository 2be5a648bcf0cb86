// The human player's input on a null device: ray picking of the column nodes turned into
// hover, click and drop requests, only while its player is active.
#include "PlayFixture.h"
#include "command/CCommandStack.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandUserInput.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/EMessageId.h"

using namespace playtest;
using vostrel::command::CCommandUserInput;
namespace msg = vostrel::messages;

namespace
{
    // What the input sent down, as (id, column) pairs.
    using Sent = std::vector<std::pair<irr::s16, int>>;

    // The input's chain is below ← input. below records every message the input sends down, and
    // its sendUp feeds messages into the input. The scene is not in the chain.
    class UserInputTest : public ::testing::Test
    {
    protected:
        UserInputTest()
        {
            // The scene creates the columns' triangle selectors, as it does in a game.
            scene = new vostrel::command::CCommandGameScene(world.smgr, world.gui, world.driver, nullptr, &timer,
                                                            &stack, nullptr, nullptr);
            input = new CCommandUserInput("Ann", "uuid-ann", world.smgr);
            input->setLowerCommand(&below);
            below.setUpperCommand(input);
        }
        // The input is released before the scene that created the column selectors.
        ~UserInputTest() override
        {
            input->drop();
            scene->drop();
        }
        // A player id is known only after registration, so activation sends the registration
        // first.
        void activate(CCommandUserInput* in, irr::u8 id)
        {
            below.sendUp(new msg::CPlayerRegistered(in->getUuid(), in->getName(), id));
            below.sendUp(new msg::CActivePlayer(id));
        }
        void mouse(irr::EMOUSE_INPUT_EVENT type, irr::core::position2di at)
        {
            // Every mouse event must come back unconsumed (false), whatever the input did with it.
            EXPECT_FALSE(input->OnEvent(mouseEvent(type, at)));
        }
        // Keeps only hover, click and drop messages, in the order sent, each with its column;
        // registration and other messages are skipped.
        Sent sent()
        {
            Sent result;
            for (auto* m : below.seen)
            {
                switch (m->getMessageId())
                {
                case msg::HoverColumn:
                    result.push_back({m->getMessageId(), static_cast<msg::CHoverColumn*>(m)->getColumn()});
                    break;
                case msg::ClickColumn:
                    result.push_back({m->getMessageId(), static_cast<msg::CClickColumn*>(m)->getColumn()});
                    break;
                case msg::CoinDrop:
                    result.push_back({m->getMessageId(), static_cast<msg::CCoinDrop*>(m)->getColumn()});
                    break;
                default: break;
                }
            }
            return result;
        }

        BoardWorld world;
        FakeTimer timer{1000};
        vostrel::command::CCommandStack stack;
        vostrel::command::CCommandGameScene* scene;
        CCommandUserInput* input;
        RecordingCommand below;
    };
}

TEST(UserInputNames, ColumnNumberFromNodeName)
{
    // Only "Column" followed by digits yields a number; the prefix is case-sensitive, digits are
    // required, and several digits are allowed (12). Empty and null names give -1.
    const std::vector<std::pair<const char*, int>> cases = {{"Column0", 0}, {"Column6", 6},  {"Column12", 12},
                                                            {"Column", -1}, {"column3", -1}, {"Board", -1},
                                                            {"", -1},       {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CCommandUserInput::columnFromNodeName(c.first), c.second) << (c.first ? c.first : "null");
}

TEST_F(UserInputTest, RegistersOnStartAndLearnsOnlyItsOwnId)
{
    // The input is moved under a temporary above, so the start message reaches it from above. The
    // original chain is restored afterwards.
    below.setUpperCommand(nullptr);
    RecordingCommand above;
    above.setLowerCommand(input);
    input->setUpperCommand(&above);
    above.sendDown(new msg::CStartGame());
    ASSERT_GE(below.seen.size(), 1u);
    EXPECT_EQ(below.seen[0]->getMessageId(), msg::RegisterPlayer);
    auto* reg = static_cast<msg::CRegisterPlayer*>(below.seen[0]);
    EXPECT_EQ(reg->getUuid(), "uuid-ann");
    EXPECT_EQ(reg->getName(), "Ann");
    input->setUpperCommand(nullptr);
    above.setLowerCommand(nullptr);
    below.setUpperCommand(input);

    // A registration with another uuid leaves the id at 0; only the input's own uuid sets it.
    below.sendUp(new msg::CPlayerRegistered("someone-else", "Bob", 2));
    EXPECT_EQ(input->getPlayerId(), 0);
    below.sendUp(new msg::CPlayerRegistered("uuid-ann", "Ann", 1));
    EXPECT_EQ(input->getPlayerId(), 1);
}

TEST_F(UserInputTest, NothingIsSentBeforeItsPlayerIsActive)
{
    // Registered but not yet active: no hover, click or drop is sent.
    below.sendUp(new msg::CPlayerRegistered("uuid-ann", "Ann", 1));
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(3));
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(3));
    mouse(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(3));
    EXPECT_TRUE(sent().empty());
    // Another player's turn keeps this input silent too.
    below.sendUp(new msg::CActivePlayer(2));
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(4));
    EXPECT_TRUE(sent().empty());
}

TEST_F(UserInputTest, EventSequences)
{
    // Point (5, 5) stands for a pointer off the board.
    const irr::core::position2di off(5, 5);
    struct Case
    {
        const char* name;
        std::vector<std::pair<irr::EMOUSE_INPUT_EVENT, int>> events; // column -1 = off the board
        Sent expected;
    };
    const irr::EMOUSE_INPUT_EVENT Move = irr::EMIE_MOUSE_MOVED, Down = irr::EMIE_LMOUSE_PRESSED_DOWN,
                                  Up = irr::EMIE_LMOUSE_LEFT_UP;
    const std::vector<Case> cases = {
        {"press and release over the hovered column",
         {{Move, 3}, {Down, 3}, {Up, 3}},
         {{msg::HoverColumn, 3}, {msg::ClickColumn, 3}, {msg::CoinDrop, 3}}},
        {"moves within one column hover once", {{Move, 2}, {Move, 2}, {Move, 2}}, {{msg::HoverColumn, 2}}},
        {"press on 3, move to 4, release",
         {{Move, 3}, {Down, 3}, {Move, 4}, {Up, 4}},
         {{msg::HoverColumn, 3}, {msg::ClickColumn, 3}, {msg::HoverColumn, 4}}},
        {"moving off the board un-hovers once",
         {{Move, 5}, {Move, -1}, {Move, -1}},
         {{msg::HoverColumn, 5}, {msg::HoverColumn, 255}}},
        {"release without a press drops nothing", {{Move, 1}, {Up, 1}}, {{msg::HoverColumn, 1}}},
        {"a second release after a drop drops nothing",
         {{Move, 3}, {Down, 3}, {Up, 3}, {Up, 3}},
         {{msg::HoverColumn, 3}, {msg::ClickColumn, 3}, {msg::CoinDrop, 3}}},
        {"every column can be played",
         {{Move, 0}, {Down, 0}, {Up, 0}, {Move, 6}, {Down, 6}, {Up, 6}},
         {{msg::HoverColumn, 0},
          {msg::ClickColumn, 0},
          {msg::CoinDrop, 0},
          {msg::HoverColumn, 6},
          {msg::ClickColumn, 6},
          {msg::CoinDrop, 6}}},
    };
    // Each case starts from a new input, so hover and press state from the previous case cannot
    // leak in. below is cleared after activation, so only mouse messages are compared.
    for (const Case& c : cases)
    {
        input->drop();
        input = new CCommandUserInput("Ann", "uuid-ann", world.smgr);
        input->setLowerCommand(&below);
        below.setUpperCommand(input);
        activate(input, 1);
        below.clear();
        for (const auto& e : c.events)
            mouse(e.first, e.second < 0 ? off : world.columnPoint(e.second));
        EXPECT_EQ(sent(), c.expected) << c.name;
    }
}

TEST_F(UserInputTest, PressOverColumnNeverHoveredSendsNothing)
{
    activate(input, 1);
    below.clear();
    // The pointer reached column 3 without a move event: the remembered position is off the board.
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(3));
    // Without a move there was no hover, so the press arms nothing and the release drops nothing.
    mouse(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(3));
    EXPECT_TRUE(sent().empty());
}

// Two people sharing one mouse: while the other player moved to column 5, this input kept the
// pointer of its own last drop (column 3). A press and release without a move in between must
// not drop into that remembered column.
TEST_F(UserInputTest, APressNeedsTheColumnToBeHoveredSinceTheTurnBegan)
{
    activate(input, 1);
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(3));
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(3));
    mouse(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(3));
    below.sendUp(new msg::CActivePlayer(2));
    // While player 2 is active this move is ignored, so column 5 is never hovered on this input's
    // turn.
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(5));
    below.sendUp(new msg::CActivePlayer(1));
    below.clear();
    // A press at 5 before any move in this turn sends nothing. The move that follows hovers 5, and
    // then a press and release drop there.
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(5));
    mouse(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(5));
    EXPECT_TRUE(sent().empty());
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(5));
    mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, world.columnPoint(5));
    mouse(irr::EMIE_LMOUSE_LEFT_UP, world.columnPoint(5));
    EXPECT_EQ(sent(), (Sent{{msg::HoverColumn, 5}, {msg::ClickColumn, 5}, {msg::CoinDrop, 5}}));
}

TEST_F(UserInputTest, HiddenColumnsCannotBeHit)
{
    activate(input, 1);
    below.clear();
    // Picking skips hidden columns, so with all of them hidden the move hovers nothing.
    for (auto* column : world.columns)
        column->setVisible(false);
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(3));
    EXPECT_TRUE(sent().empty());
    world.columns[3]->setVisible(true);
    mouse(irr::EMIE_MOUSE_MOVED, world.columnPoint(3, 0.5f));
    EXPECT_EQ(sent(), (Sent{{msg::HoverColumn, 3}}));
}

TEST_F(UserInputTest, TwoInputsOnlyTheActiveOneReactsAndTheOtherForgetsItsHover)
{
    // Messages sent up pass through second and then reach input; both learn the registrations and
    // active player from the same stream.
    auto* second = new CCommandUserInput("Bob", "uuid-bob", world.smgr);
    // Chain: below - second - input.
    below.setUpperCommand(second);
    second->setLowerCommand(&below);
    second->setUpperCommand(input);
    input->setLowerCommand(second);
    below.sendUp(new msg::CPlayerRegistered("uuid-ann", "Ann", 1));
    below.sendUp(new msg::CPlayerRegistered("uuid-bob", "Bob", 2));
    below.sendUp(new msg::CActivePlayer(1));
    below.clear();

    auto both = [&](irr::EMOUSE_INPUT_EVENT type, int c) {
        const auto e = mouseEvent(type, world.columnPoint(c));
        EXPECT_FALSE(input->OnEvent(e));
        EXPECT_FALSE(second->OnEvent(e));
    };
    both(irr::EMIE_MOUSE_MOVED, 2);
    // Both inputs get the move but only one message arrives; its player id shows that only the
    // active player's input sent it.
    ASSERT_EQ(below.seen.size(), 1u);
    EXPECT_EQ(static_cast<msg::CHoverColumn*>(below.seen[0])->getPlayerId(), 1);

    below.sendUp(new msg::CActivePlayer(2));
    // Losing the turn resets the input's hover to 255. Otherwise it would skip its first hover of
    // column 2 when its turn returns.
    EXPECT_EQ(input->getHoveredColumn(), 255);
    below.clear();
    both(irr::EMIE_MOUSE_MOVED, 2);
    ASSERT_EQ(below.seen.size(), 1u);
    EXPECT_EQ(static_cast<msg::CHoverColumn*>(below.seen[0])->getPlayerId(), 2);
    EXPECT_EQ(static_cast<msg::CHoverColumn*>(below.seen[0])->getColumn(), 2);

    // Back to player 1: its first move over the same column hovers again.
    below.sendUp(new msg::CActivePlayer(1));
    below.clear();
    both(irr::EMIE_MOUSE_MOVED, 2);
    ASSERT_EQ(below.seen.size(), 1u);
    EXPECT_EQ(static_cast<msg::CHoverColumn*>(below.seen[0])->getPlayerId(), 1);

    // Restores the fixture's below ← input chain before second is released, so the destructor
    // finds the original layout.
    input->setLowerCommand(nullptr);
    second->setUpperCommand(nullptr);
    second->drop();
    below.setUpperCommand(input);
    input->setLowerCommand(&below);
}
