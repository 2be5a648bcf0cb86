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
            lastActivity = lastDrawn = now();
            awake = drawn = true;
        }

        void CIdleFrames::beginFrame(bool moving)
        {
            if (timer == nullptr)
                return;
            const irr::u32 time = now();
            if (moving)
                lastActivity = time;
            // Differences of the millisecond clock stay right across its wrap.
            awake = time - lastActivity < IdleDelay;
            drawn = awake || time - lastDrawn >= IdlePeriod;
            if (drawn)
                lastDrawn = time;
        }

        void CIdleFrames::keepAwake()
        {
            if (timer == nullptr)
                return;
            lastActivity = now();
            awake = true;
            if (!drawn)
            {
                drawn = true;
                lastDrawn = lastActivity;
            }
        }
    }
}
