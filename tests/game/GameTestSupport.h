#pragma once
// Shared helpers of the game tests: a log catcher, a test timer, a fixed random sequence and a
// probe command that records the messages passing it.
#include <gtest/gtest.h>
#include <ILogger.h>
#include <ITimer.h>
#include <deque>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include "command/ICommand.h"
#include "game/drawRandom.h"
#include "helpers/Log.h"
#include "support/CaptureLogger.h"
#include "support/FakeTimer.h"
#include "support/describeMessage.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CDelay.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"

namespace gametest
{
    using namespace vostrel::messages;

    using testsupport::describe;

    using testsupport::CaptureLogger;

    using testsupport::FakeTimer;

    // Hands drawRandom a fixed sequence for its lifetime; counts draws beyond the sequence (they give 0).
    class FixedRandom
    {
    public:
        explicit FixedRandom(std::vector<int> newValues = {}) : values(newValues.begin(), newValues.end())
        {
            vostrel::command::setRandomSource([this]() {
                ++draws;
                if (values.empty())
                {
                    ++overdrawn;
                    return 0;
                }
                const int v = values.front();
                values.pop_front();
                return v;
            });
        }
        ~FixedRandom() { vostrel::command::setRandomSource(nullptr); }
        void add(std::vector<int> more) { values.insert(values.end(), more.begin(), more.end()); }
        std::deque<int> values;
        int draws = 0;
        int overdrawn = 0;
    };

    // A command that records what passes it in each direction and can send messages itself.
    class Probe : public vostrel::command::ICommand
    {
    public:
        void onMessageFromAbove(IMessage* m) override { down.push_back(describe(m)); }
        void onMessageFromBelow(IMessage* m) override { up.push_back(describe(m)); }
        void onMessageReachedBottom(IMessage* m) override { atBottom.push_back(describe(m)); }
        void request(IMessage* m) { sendDown(m); }
        void announce(IMessage* m) { sendUp(m); }
        std::vector<std::string> down, up, atBottom;
    };

    inline void link(vostrel::command::ICommand* lower, vostrel::command::ICommand* upper)
    {
        lower->setUpperCommand(upper);
        upper->setLowerCommand(lower);
    }

    // A random legal position reached by random play without a line of four; the player to move
    // is 1 after an even number of coins.
    struct Position
    {
        irr::u8 cells[42] = {};
        irr::u8 heights[7] = {};
        irr::u8 toMove = 1;
        int coins = 0;
    };
}
