// Randomly damaged copies of a recorded game, played into a real game scene: whatever the
// damage, nothing crashes (the sanitizer build checks memory), no column holds more than six
// coins and every coin the scene shows lies on the board.
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include "PlayFixture.h"
#include "command/CCommandStack.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandReplay.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CWinStreak.h"

using namespace playtest;
namespace msg = vostrel::messages;
using namespace vostrel::command;

TEST(ReplayMutation, DamagedCopiesOfARecordedGameNeverBreakTheScene)
{
    BoardWorld world;
    FakeTimer timer{1000};
    // The recording and every damaged copy share this one file in the build directory; each round
    // overwrites it, and it is deleted after the last round.
    const std::string path = std::string(DROZZLE_BINARY_DIR) + "/play_mutation_replay.xml";
    {
        // The recorder sits above a RecordingCommand, so each message sent up from below passes
        // through it. The file is read right after this block, so the test relies on the whole
        // recording being on disk once drop() has released the recorder.
        auto* recorder = new CCommandRecorder(world.device->getFileSystem(), &timer, path);
        RecordingCommand below;
        below.setUpperCommand(recorder);
        recorder->setLowerCommand(&below);
        below.sendUp(new msg::CPlayerRegistered("a", "Ann", 1));
        below.sendUp(new msg::CPlayerRegistered("b", "Bob", 2));
        // Player 1 (even i) drops into column 3 four times and player 2 into column 4 three times,
        // so player 1's coins fill rows 0 to 3 of column 3, matching the win streak and the winner
        // sent afterwards.
        const int moves[] = {3, 4, 3, 4, 3, 4, 3};
        for (int i = 0; i < 7; ++i)
        {
            // Seven moves of 30 span 210 units; the 80 replay frames of 16 below span 1280.
            timer.now += 30;
            below.sendUp(new msg::CCoinDropped(i % 2 ? 2 : 1, moves[i]));
            below.sendUp(new msg::CActivePlayer(i % 2 ? 1 : 2));
        }
        below.sendUp(new msg::CWinStreak({3, 0}, {3, 1}, {3, 2}, {3, 3}));
        below.sendUp(new msg::CGameFinished(1));
        recorder->drop();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 100u);

    // A fixed seed makes every run damage the copies in the same way, so a failing round can be
    // reproduced from the round number in the message.
    std::mt19937 random(20261215);
    CCommandStack stack;
    for (int round = 0; round < 150; ++round)
    {
        std::string damaged = original;
        // Each round makes 1 to 6 edits. The loop stops once the copy is empty, because the
        // positions below are taken modulo its size.
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !damaged.empty(); ++e)
        {
            const size_t at = random() % damaged.size();
            switch (random() % 5)
            {
            case 0: damaged[at] = static_cast<char>(random()); break; // one byte
            // Keeps only the bytes before at; at 0 the copy becomes empty and no further edits
            // follow.
            case 1: damaged.resize(at); break; // cut short
            // Removes up to 63 bytes; erase clamps a count that runs past the end.
            case 2: damaged.erase(at, random() % 64); break; // a hole
            // Copies a slice of up to 399 bytes from anywhere in the copy and inserts it at at,
            // which duplicates elements or breaks them mid-tag; substr clamps a length past the
            // end.
            case 3: damaged.insert(at, damaged.substr(random() % damaged.size(), random() % 400)); break;
            // Clearing the low two bits rounds the position down to a multiple of 4, e.g. 13
            // becomes 12. The result is never above at, so it stays inside the string.
            default: damaged[at & ~size_t(3)] = "<>/\"="[random() % 5]; break; // markup
            }
        }
        // The temporary stream is flushed and closed at the end of this statement, so the replay
        // opens the complete damaged copy.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

        // Each round builds a fresh scene and replay; only the command stack and the clock carry
        // over between rounds.
        auto* scene =
            new CCommandGameScene(world.smgr, world.gui, world.driver, nullptr, &timer, &stack, nullptr, nullptr);
        auto* replay = new CCommandReplay(world.device->getFileSystem(), &timer, path);
        replay->setUpperCommand(scene);
        scene->setLowerCommand(replay);
        // In every frame the clock moves on 16 and the replay steps before the scene.
        for (int frame = 0; frame < 80; ++frame)
        {
            timer.now += 16;
            replay->step();
            scene->step();
        }
        // Seven columns; the board holds at most six coins per column and six rows (0 to 5). Y has
        // no lower bound check.
        for (irr::u8 c = 0; c < 7; ++c)
            ASSERT_LE(scene->getColumnHeight(c), 6) << "round " << round;
        for (const auto& coin : scene->getCoins())
        {
            ASSERT_GE(coin.first.X, 0);
            ASSERT_LE(coin.first.X, 6);
            ASSERT_LE(coin.first.Y, 5);
        }
        // Leave as the player would; the coins go to the deletion queue.
        scene->OnEvent(buttonClick(world.resultButton));
        // drawAll empties the scene manager's deletion queue, so the queued coins are removed
        // while the scene still exists.
        world.smgr->drawAll();
        // Both links are cut before either object is dropped, so neither keeps a pointer to a
        // released object.
        replay->setUpperCommand(nullptr);
        scene->setLowerCommand(nullptr);
        replay->drop();
        scene->drop();
    }
    std::remove(path.c_str());
}
