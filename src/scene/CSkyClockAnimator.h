#pragma once
#include <functional>
#include <ISceneNodeAnimator.h>

namespace vostrel
{
    namespace scene
    {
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

            // Milliseconds of the scene's time from timeMs to the next reading of the clock (0:
            // due). A still screen draws nothing, so nothing animates the sky: the main loop then
            // calls animateNode itself at that time.
            irr::u32 untilNextCheck(irr::u32 timeMs) const;

            // The local time of day in hours (localtime_r).
            static irr::f32 localHours();
            // The clock time after which the sun has moved one texel of a face of that size
            // (90 degrees per face, 15 degrees per hour), at least MinimumStepHours.
            static irr::f32 stepHours(irr::u32 textureSize);
            // Gives every sky box under the node (itself included) an animator on the local clock;
            // returns how many. The nodes grab their animators.
            static int followLocalClock(irr::scene::ISceneNode* root);

            static const irr::u32 CheckIntervalMs = 10000;
            static constexpr irr::f32 MinimumStepHours = 1.0f / 60.0f;

        private:
            std::function<irr::f32()> clock;
            irr::u32 lastCheckMs;
            bool checked;
        };
    }
}
