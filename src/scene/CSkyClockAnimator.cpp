/*
 * Keeps the time of day of VGSB nodes on a clock function. The clock is read at most once per
 * CheckIntervalMs of scene time, and a new time is passed to the sky only when it differs from the
 * sky's time by at least one step of its face resolution, because each change makes the sky
 * compute all its faces again. follow does the same check at once. untilVisibleChange lets an idle
 * main loop work out how long to sleep before calling follow itself. followLocalClock attaches
 * such animators to every sky in a subtree.
 */
#include "scene/CSkyClockAnimator.h"
#include "helpers/CHeld.h"
#include <algorithm>
#include <cmath>
#include <ctime>
#include <ISceneNode.h>
#include "scene/CVostrelSkyBox.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    namespace scene
    {
        // An empty function falls back to localHours. checked starts false, so the first
        // animateNode reads the clock at once, whatever timeMs is.
        CSkyClockAnimator::CSkyClockAnimator(std::function<irr::f32()> newClock)
            : clock(newClock ? std::move(newClock) : std::function<irr::f32()>(&CSkyClockAnimator::localHours)),
              lastCheckMs(0), checked(false)
        {}

        namespace
        {
            // The distance of two times of day on the 24-hour circle: 23:59 and 00:00 are a
            // minute apart.
            irr::f32 hoursApart(irr::f32 a, irr::f32 b)
            {
                // For a = 23.9 and b = 0.1, apart is 23.8, and 24 - 23.8 gives 0.2 hours. The fmod
                // also keeps differences of more than 24 hours on the circle.
                const irr::f32 apart = std::fabs(a - b);
                return std::min(apart, 24.0f - std::fmod(apart, 24.0f));
            }
        }

        irr::u32 CSkyClockAnimator::untilVisibleChange(const CVostrelSkyBox* sky) const
        {
            if (sky == nullptr)
                return 0;
            // With a 1024-pixel face, stepHours is the minimum 1/60 hour. If the sky trails the
            // clock by 0.01 hour, left is about 0.00667 hour: 24000 ms, plus 1000 for the clock's
            // resolution, gives 25000, which is below the 60000 cap.
            const irr::f32 left = stepHours(sky->getTextureSize()) - hoursApart(clock(), sky->getTimeOfDay());
            if (left <= 0.0f)
                return 0;
            // Rounded up, and a second later: the local clock counts whole seconds, and a reading
            // a little early would only wait once more.
            const irr::f32 milliseconds = std::ceil(left * 3600.0f * 1000.0f) + ClockResolutionMs;
            return milliseconds >= static_cast<irr::f32>(StillCheckIntervalMs) ? StillCheckIntervalMs
                                                                               : static_cast<irr::u32>(milliseconds);
        }

        irr::f32 CSkyClockAnimator::localHours()
        {
            const std::time_t now = std::time(nullptr);
            std::tm local;
            if (::localtime_r(&now, &local) == nullptr)
                return 12.0f;
            return static_cast<irr::f32>(local.tm_hour) + static_cast<irr::f32>(local.tm_min) / 60.0f +
                   static_cast<irr::f32>(local.tm_sec) / 3600.0f;
        }

        irr::f32 CSkyClockAnimator::stepHours(irr::u32 textureSize)
        {
            // max(textureSize, 1) avoids a division by zero. A 256-pixel face gives about 0.35
            // degrees per texel, or about 0.0234 hours (84 s), which is above the minimum; a
            // 1024-pixel face falls below it, so the minimum of 60 s applies.
            const irr::f32 texelDegrees = 90.0f / static_cast<irr::f32>(std::max(textureSize, 1u));
            return std::max(texelDegrees / 15.0f, MinimumStepHours);
        }

        void CSkyClockAnimator::animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs)
        {
            if (node == nullptr || node->getType() != VGSB)
                return;
            // The subtraction is unsigned, so the interval is still right when timeMs wraps past
            // the top of the u32 range.
            if (checked && timeMs - lastCheckMs < CheckIntervalMs)
                return;
            follow(node, timeMs);
        }

        void CSkyClockAnimator::follow(irr::scene::ISceneNode* node, irr::u32 timeMs)
        {
            if (node == nullptr || node->getType() != VGSB)
                return;
            lastCheckMs = timeMs;
            checked = true;
            auto* sky = static_cast<CVostrelSkyBox*>(node);
            const irr::f32 hours = clock();
            // Only a change of at least one step calls setTimeOfDay, which requests a new set of
            // faces from the sky's worker.
            if (hoursApart(hours, sky->getTimeOfDay()) >= stepHours(sky->getTextureSize()))
                sky->setTimeOfDay(hours);
        }

        irr::scene::ISceneNodeAnimator* CSkyClockAnimator::createClone(irr::scene::ISceneNode*,
                                                                       irr::scene::ISceneManager*)
        {
            // The clone gets a copy of the same clock function, but its check state starts fresh,
            // so it reads the clock on its first animateNode.
            return new CSkyClockAnimator(clock);
        }

        int CSkyClockAnimator::followLocalClock(irr::scene::ISceneNode* root)
        {
            if (root == nullptr)
                return 0;
            int count = 0;
            // The time is set before the animator exists, so the sky starts at local time even if
            // no frame is ever animated.
            if (root->getType() == VGSB)
            {
                // At once, so that the faces the worker computes first are the clock's.
                static_cast<CVostrelSkyBox*>(root)->setTimeOfDay(localHours());
                const CHeld<CSkyClockAnimator> animator = adopt(new CSkyClockAnimator());
                root->addAnimator(animator.get());
                ++count;
            }
            // The function recurses into every child, so sky boxes nested under other sky boxes
            // are counted and animated too.
            for (irr::scene::ISceneNode* child : root->getChildren())
                count += followLocalClock(child);
            return count;
        }
    }
}
