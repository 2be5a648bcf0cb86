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
        // change, a move of the computer or of the other machine) and for IdleDelay after, every
        // frame is drawn; then none, until something moves again or asks for one frame (the
        // window was uncovered, the sky has new faces, the log display has new lines). On a still
        // screen the main loop sleeps between its steps until something needs it (input, a
        // thread's wake-up, a time a step asked for: CLoopWake); each step the commands step, and
        // only what something asked for is drawn. Main thread only.
        //
        //     idle.beginFrame(resized, exposed);   // the main loop, once per frame, before the commands step
        //     idle.keepAwake();                    // a command whose picture moves (same frame: drawn)
        //     idle.requestFrame();                 // a picture that changed once (same frame: drawn)
        //     if (idle.drawThisFrame()) { draw(); idle.countDrawn(); } // the command that draws
        class CIdleFrames
        {
        public:
            // Milliseconds without anything moving before the frames stop.
            static constexpr irr::u32 IdleDelay = 1000;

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
            // moves in this frame (a resize); once: the picture must be drawn again once (an
            // uncovered window, new sky faces).
            void beginFrame(bool moving = false, bool once = false);
            // Something moves: this frame is drawn, and every frame of the next IdleDelay.
            void keepAwake();
            // The picture changed once: this frame is drawn (or the next one, when this frame's
            // drawing is over), without a waking period.
            void requestFrame();
            // Whether the current frame is drawn.
            bool drawThisFrame() const { return timer == nullptr || drawn; }
            // A frame asked for by requestFrame after this frame's drawing: the next one is drawn.
            bool isFrameRequested() const { return timer != nullptr && frameRequested; }
            // Nothing has moved for IdleDelay.
            bool isIdle() const { return timer != nullptr && !awake; }

            // The drawing command counts each frame it drew; the count since the program began.
            void countDrawn()
            {
                ++drawnFrames;
                frameRequested = false;
            }
            irr::u64 getDrawnFrames() const { return drawnFrames; }

        private:
            irr::u32 now() const;

            irr::ITimer* timer = nullptr;
            irr::u32 lastActivity = 0;
            irr::u64 drawnFrames = 0;
            bool awake = true;
            bool drawn = true;
            // A frame asked for by requestFrame and not yet drawn.
            bool frameRequested = false;
        };
    }
}
