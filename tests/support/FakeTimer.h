#pragma once
#include <ITimer.h>

namespace testsupport
{
    // A timer whose time moves only when the test sets it: real time and virtual time are both
    // `now`.
    class FakeTimer : public irr::ITimer
    {
    public:
        explicit FakeTimer(irr::u32 start = 0) : now(start) {}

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

        irr::u32 now;
    };
}
