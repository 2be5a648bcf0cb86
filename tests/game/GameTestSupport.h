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
#include "messages/CActivePlayer.h"
#include "messages/CClickColumn.h"
#include "messages/CCoinDrop.h"
#include "messages/CCoinDropped.h"
#include "messages/CColumnClicked.h"
#include "messages/CColumnHovered.h"
#include "messages/CDelay.h"
#include "messages/CGameFinished.h"
#include "messages/CHoverColumn.h"
#include "messages/CPlayerReady.h"
#include "messages/CPlayerRegistered.h"
#include "messages/CRegisterPlayer.h"
#include "messages/CStartGame.h"
#include "messages/CWinStreak.h"
#include "messages/EMessageId.h"

namespace gametest
{
    using namespace vostrel::messages;

    // Short text of a message with its fields, e.g. "CoinDropped(1,3)".
    inline std::string describe(const IMessage* m)
    {
        if (m == nullptr)
            return "null";
        std::ostringstream s;
        auto v = [](const irr::core::vector2di& p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; };
        switch (m->getMessageId())
        {
        case RegisterPlayer: s << "RegisterPlayer(" << static_cast<const CRegisterPlayer*>(m)->getUuid() << "," << static_cast<const CRegisterPlayer*>(m)->getName() << ")"; break;
        case PlayerRegistered: { auto p = static_cast<const CPlayerRegistered*>(m); s << "PlayerRegistered(" << p->getUuid() << "," << p->getName() << "," << int(p->getPlayerId()) << ")"; break; }
        case PlayerReady: s << "PlayerReady(" << int(static_cast<const CPlayerReady*>(m)->getPlayerId()) << ")"; break;
        case ActivePlayer: s << "ActivePlayer(" << int(static_cast<const CActivePlayer*>(m)->getPlayerId()) << ")"; break;
        case CoinDrop: { auto p = static_cast<const CCoinDrop*>(m); s << "CoinDrop(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case CoinDropped: { auto p = static_cast<const CCoinDropped*>(m); s << "CoinDropped(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case GameFinished: s << "GameFinished(" << int(static_cast<const CGameFinished*>(m)->getResult()) << ")"; break;
        case StartGame: s << "StartGame"; break;
        case HoverColumn: { auto p = static_cast<const CHoverColumn*>(m); s << "HoverColumn(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case ColumnHovered: { auto p = static_cast<const CColumnHovered*>(m); s << "ColumnHovered(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case ClickColumn: { auto p = static_cast<const CClickColumn*>(m); s << "ClickColumn(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case ColumnClicked: { auto p = static_cast<const CColumnClicked*>(m); s << "ColumnClicked(" << int(p->getPlayerId()) << "," << int(p->getColumn()) << ")"; break; }
        case WinStreak: { auto p = static_cast<const CWinStreak*>(m); s << "WinStreak" << v(p->getCoin1()) << v(p->getCoin2()) << v(p->getCoin3()) << v(p->getCoin4()); break; }
        case Delay: s << "Delay(" << static_cast<const CDelay*>(m)->getDelay() << ")"; break;
        default: s << "Id" << m->getMessageId(); break;
        }
        return s.str();
    }

    // Catches every log line while it is installed.
    class CaptureLogger : public irr::ILogger
    {
    public:
        CaptureLogger() { vostrel::setLogger(this); }
        ~CaptureLogger() override { vostrel::setLogger(nullptr); }
        irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
        void setLogLevel(irr::ELOG_LEVEL) override {}
        void log(const irr::c8* text, irr::ELOG_LEVEL ll) override { add(std::wstring(text, text + std::char_traits<char>::length(text)), ll); }
        void log(const irr::c8* text, const irr::c8*, irr::ELOG_LEVEL ll) override { log(text, ll); }
        void log(const irr::c8* text, const wchar_t*, irr::ELOG_LEVEL ll) override { log(text, ll); }
        void log(const wchar_t* text, const wchar_t*, irr::ELOG_LEVEL ll) override { log(text, ll); }
        void log(const wchar_t* text, irr::ELOG_LEVEL ll) override { add(text, ll); }

        void add(const std::wstring& text, irr::ELOG_LEVEL level) { lines.emplace_back(text, level); }
        bool contains(const std::wstring& text, irr::ELOG_LEVEL level) const
        {
            for (const auto& l : lines)
                if (std::get<0>(l) == text && std::get<1>(l) == level)
                    return true;
            return false;
        }
        std::vector<std::tuple<std::wstring, irr::ELOG_LEVEL>> lines;
    };

    // A timer whose time moves only when the test says so.
    class TestTimer : public irr::ITimer
    {
    public:
        irr::u32 getRealTime() const override { return now; }
        RealTimeDate getRealTimeAndDate() const override { return RealTimeDate(); }
        irr::u32 getTime() const override { return now; }
        void setTime(irr::u32 time) override { now = time; }
        void stop() override {}
        void start() override {}
        void setSpeed(irr::f32) override {}
        irr::f32 getSpeed() const override { return 1.0f; }
        bool isStopped() const override { return false; }
        void tick() override {}
        irr::u32 now = 0;
    };

    // Hands drawRandom a fixed sequence for its lifetime; counts draws beyond the sequence (they give 0).
    class FixedRandom
    {
    public:
        explicit FixedRandom(std::vector<int> values = {}) : values(values.begin(), values.end())
        {
            vostrel::command::setRandomSource([this]() {
                ++draws;
                if (this->values.empty())
                {
                    ++overdrawn;
                    return 0;
                }
                const int v = this->values.front();
                this->values.pop_front();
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
