#include "command/CIdleFrames.h"
#include <ITimer.h>

namespace vostrel
{
    namespace command
    {
        CIdleFrames& CIdleFrames::getInstance()
        {
            static CIdleFrames frames;
            return frames;
        }

        irr::u32 CIdleFrames::now() const { return timer != nullptr ? timer->getTime() : 0; }

        void CIdleFrames::setTimer(irr::ITimer* newTimer)
        {
            timer = newTimer;
            lastActivity = now();
            awake = drawn = true;
            frameRequested = false;
        }

        void CIdleFrames::beginFrame(bool moving, bool once)
        {
            if (timer == nullptr)
                return;
            const irr::u32 time = now();
            if (moving)
                lastActivity = time;
            // Differences of the millisecond clock stay right across its wrap.
            awake = time - lastActivity < IdleDelay;
            drawn = awake || once || frameRequested;
            frameRequested = false;
        }

        void CIdleFrames::keepAwake()
        {
            if (timer == nullptr)
                return;
            lastActivity = now();
            awake = true;
            requestFrame();
        }

        void CIdleFrames::requestFrame()
        {
            if (timer == nullptr)
                return;
            // Drawn in this frame when its drawing is still to come, else in the next one
            // (countDrawn takes the request back when the drawing came after it).
            drawn = true;
            frameRequested = true;
        }
    }
}
