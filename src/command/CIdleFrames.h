#pragma once
#include <irrTypes.h>

namespace irr
{
    class ITimer;
}

namespace vostrel
{
    namespace command
    {
        // Decides which frames are drawn. While something moves (input, a falling coin, a hover
        // change, a pending texture upload) and for IdleDelay after, every frame is drawn; then
        // one frame per IdlePeriod, so that a still screen costs little and a window that was
        // uncovered is drawn again soon. The loop itself keeps its pace: only the drawing is left
        // out, the commands step every frame. Main thread only.
        //
        //     idle.beginFrame(skyPending);      // the main loop, once per frame, before the commands step
        //     idle.keepAwake();                 // a command whose picture moves (same frame: drawn)
        //     if (idle.drawThisFrame()) draw(); // the command that draws
        class CIdleFrames
        {
        public:
            // Milliseconds without anything moving before the frames thin out.
            static constexpr irr::u32 IdleDelay = 1000;
            // Milliseconds between two drawn frames while idle.
            static constexpr irr::u32 IdlePeriod = 100;

            CIdleFrames() = default;
            CIdleFrames(const CIdleFrames&) = delete;
            CIdleFrames& operator=(const CIdleFrames&) = delete;

            // The one the program's loop and its drawing commands share.
            static CIdleFrames& getInstance();

            // The clock (its time, the one the scene animates with; borrowed, it must outlive
            // its use). Without one every frame is drawn. Setting it starts a waking period.
            void setTimer(irr::ITimer* newTimer);
            irr::ITimer* getTimer() const { return timer; }

            // Once per frame, before the commands step. moving: something outside the commands
            // moves or waits to be shown in this frame.
            void beginFrame(bool moving = false);
            // Something moves: this frame is drawn, and every frame of the next IdleDelay.
            void keepAwake();
            // Whether the current frame is drawn.
            bool drawThisFrame() const { return timer == nullptr || drawn; }
            // Nothing has moved for IdleDelay.
            bool isIdle() const { return timer != nullptr && !awake; }

        private:
            irr::u32 now() const;

            irr::ITimer* timer = nullptr;
            irr::u32 lastActivity = 0;
            irr::u32 lastDrawn = 0;
            bool awake = true;
            bool drawn = true;
        };
    }
}
