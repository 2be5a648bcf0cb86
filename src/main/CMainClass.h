#pragma once
#include <cstddef>
#include <dimension2d.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "helpers/CHeld.h"
#include "gui/widgets/getCaretBlinkStart.h"
#include "main/CFramePacer.h"
#include "main/IMainClass.h"
#include "render/CDriverResourceWatch.h"

namespace irr
{
    class IrrlichtDevice;
    namespace scene
    {
        class ISceneManager;
    }
}

namespace vostrel
{
    class CXEventFilter;

    // The main object of the program (one, a local of main()).
    class CMainClass : public IMainClass
    {
    public:
        // A drawn frame longer than this is said in the log at the debug level ("a frame took N ms").
        static constexpr long SlowFrameMilliseconds = 100;
        // How long the caret of an edit box stays shown, and hidden (the engine's blink).
        static constexpr irr::u32 CaretBlinkMilliseconds = gui::CaretBlinkMilliseconds;

        // How the loop's waits on a still screen ended, since the start (the loop's wake-ups):
        // on the time a step asked for (a caret blink, the sky's clock, ...), on the X connection
        // (input, a close, an uncovered window), on a thread's or a signal handler's wake-up
        // (CLoopWake), on a signal to the loop's thread.
        struct SStillWaits
        {
            irr::u64 waits = 0;
            irr::u64 timed = 0;
            irr::u64 xInput = 0;
            irr::u64 woken = 0;
            irr::u64 interrupted = 0;
        };

        CMainClass();
        // The program's shutdown: detaches from the device, deletes the command stack (releasing
        // every command), then drops the hub (which writes "setup.xml" and closes the device).
        ~CMainClass() override;

        bool OnEvent(const irr::SEvent& event) override;
        data::IDataHub* setDataHub(data::IDataHub* hub) override;
        data::IDataHub* getDataHub() override;
        command::ICommandStack* getCommandStack() override;
        LogList* getLogMessages() override;
        // One frame; false when the program ends: no device, the window closed, SIGTERM or
        // SIGINT, or an X error on the program's own window (destroyed from outside).
        bool run() override;
        void addStepAfterFirstFrame(const char* name, std::function<void()> step) override;
        // Runs the steps added so far (run() does it once the first frame is on the screen), each
        // said in the log before it runs ("CMainClass: after the first frame: <name>").
        void runStepsAfterFirstFrame();
        // The input events taken while steps after the first frame wait (see OnEvent).
        std::size_t getHeldInputCount() const { return heldInput.size(); }

        // The active camera takes the window's aspect ratio (after a resize, too).
        static void keepViewProportions(irr::IrrlichtDevice* device);
        // A shown sky box of the scene has new faces waiting for their upload. Borrows the
        // scene manager; false for null.
        static bool skyPending(irr::scene::ISceneManager* sceneManager);
        // The caret of a focused edit box (the engine's or the program's own) blinks: true once
        // in each of its on and off phases, so that a still screen still shows it blink.
        // Borrows the device; false for null or when no shown edit box has the focus.
        bool caretBlinks(irr::IrrlichtDevice* device);
        // Milliseconds until the caret of a focused edit box next shows or hides; -1 when no
        // shown edit box has the focus. Borrows the device.
        static int caretChangeIn(irr::IrrlichtDevice* device);
        // Reads the clock of each shown sky box that follows one (CSkyClockAnimator) when the
        // sky would visibly change: a still screen draws nothing, so nothing else animates the
        // sky. Milliseconds to the next reading, -1 without such a sky. Borrows the scene
        // manager; now: its time.
        static int followSkyClocks(irr::scene::ISceneManager* sceneManager, irr::u32 now);
        // How long the loop may sleep after a still step: 0 while work waits for the next step,
        // else until the next timed change on the screen or a step's asked-for time; -1: until
        // input or a thread's wake-up.
        int stillWaitMilliseconds(irr::IrrlichtDevice* device);
        const SStillWaits& getStillWaits() const { return stillWaits; }

    private:
        // The hub's filter of the window's X events, when a device exists; borrowed.
        CXEventFilter* getXEventFilter() const;
        // A key event that the filter completes (a character the engine did not find, a compose
        // sequence) is posted again as the filter's events; true then (the original is taken).
        bool completeKeyEvent(const irr::SEvent& event);
        // The engine's line for a key it knows no code for, when the filter gives that key its
        // character.
        bool isKnownKeyWithoutCode(const char* text) const;
        // Writes to the console how often the line before was repeated.
        static void printRepeats(std::size_t repeats);
        // Keeps an input event that comes while steps after the first frame wait; true when
        // kept (a run of pointer moves keeps only its last one).
        bool holdInput(const irr::SEvent& event);
        // The kept input events take their way again, in their order (after the steps ran).
        void postHeldInput(irr::IrrlichtDevice* device);

        CHeld<data::IDataHub> dataHub;
        std::unique_ptr<command::ICommandStack> commandStack;
        LogList logMessages;
        CFramePacer framePacer;
        // The window's size in the last frame: a new size is drawn at the full rate.
        irr::core::dimension2du lastScreenSize;
        // While a completed key event goes its way again.
        bool postingCompletedKey = false;
        // While the kept input goes its way again.
        bool postingHeldInput = false;
        // The player's input (mouse, keys, joysticks) that came before the steps after the first
        // frame ran: the first frame's events may start a game, which needs what they make (the
        // scene renderer), so they wait for them.
        std::vector<irr::SEvent> heldInput;
        // The last frame was still (CIdleFrames::isIdle).
        bool stillFrames = false;
        // The scene renderer has made what its frames need (in steps after the first drawn frame).
        bool rendererPrepared = false;
        // The first frame is on the screen (said once in the log).
        bool firstFrameShown = false;
        // The count of drawn frames when the last moving stretch began; whether the heap's freed
        // pages go back at the next still step with nothing left to make (returnFreeHeapPages).
        irr::u64 movingFrom = 0;
        bool heapToReturn = false;
        static constexpr irr::u64 MovingFramesBeforeHeapReturn = 10;
        // The set-up the first frame does not need, in the order added (addStepAfterFirstFrame).
        std::vector<std::pair<std::string, std::function<void()>>> stepsAfterFirstFrame;
        // What the driver held before this frame: a game frame that makes a texture or a
        // shader material is said in the log ("a game frame made ...").
        render::CDriverResourceWatch frameResources;
        // The caret phase of the last frame that showed it, and the start of that blink (see
        // caretBlinks).
        irr::u32 caretPhase = 0;
        irr::u32 caretStart = 0;
        // The last still step made a glyph page's texture: the next one may make another.
        bool pagesToMake = false;
        SStillWaits stillWaits;
    };
}
