#pragma once
#include <functional>
#include <ISceneNodeAnimator.h>

namespace vostrel
{
    namespace scene
    {
        class CVostrelSkyBox;

        // Keeps the time of day of a procedural sky box (CVostrelSkyBox) on a clock, by default
        // the local clock (which follows $TZ). The clock is read every CheckIntervalMs of the
        // scene's time, and new faces are asked for only when the sky has visibly changed: when
        // the sun has moved by a texel of the faces, and at least by MinimumStepHours. Other
        // nodes are left alone.
        class CSkyClockAnimator : public irr::scene::ISceneNodeAnimator
        {
        public:
            // clock: the time of day in hours, 0 to 24; empty means the local clock.
            explicit CSkyClockAnimator(std::function<irr::f32()> newClock = {});

            void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
            irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
                                                        irr::scene::ISceneManager* newManager = 0) override;

            // Reads the clock now, whatever the interval, and moves the sky when it has visibly
            // changed (animateNode does so once every CheckIntervalMs of drawn frames).
            void follow(irr::scene::ISceneNode* node, irr::u32 timeMs);
            // Milliseconds until the clock reaches the sky's next visible step (0: it has), at
            // most StillCheckIntervalMs. A still screen draws nothing, so nothing animates the
            // sky: the main loop sleeps that long and then calls follow itself. The sky is
            // borrowed; 0 for null.
            irr::u32 untilVisibleChange(const CVostrelSkyBox* sky) const;

            // The local time of day in hours (localtime_r).
            static irr::f32 localHours();
            // The clock time after which the sun has moved one texel of a face of that size
            // (90 degrees per face, 15 degrees per hour), at least MinimumStepHours.
            static irr::f32 stepHours(irr::u32 textureSize);
            // Gives every sky box under the node (itself included) an animator on the local clock;
            // returns how many. The nodes grab their animators.
            static int followLocalClock(irr::scene::ISceneNode* root);

            static const irr::u32 CheckIntervalMs = 10000;
            // A still screen reads the clock at least this often (a clock set by hand, another
            // time zone), and else only when the sky would change.
            static const irr::u32 StillCheckIntervalMs = 60000;
            // The local clock's resolution (localHours counts whole seconds).
            static const irr::u32 ClockResolutionMs = 1000;
            static constexpr irr::f32 MinimumStepHours = 1.0f / 60.0f;

        private:
            std::function<irr::f32()> clock;
            irr::u32 lastCheckMs;
            bool checked;
        };
    }
}
