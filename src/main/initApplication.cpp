#include "main/initApplication.h"
#include "main/initAudio.h"
#include "main/initFileSystem.h"
#include "main/initLocalization.h"
#include "main/IMainClass.h"
#include "main/initAudioNodes.h"
#include "main/initSkybox.h"
#include "main/initFontManager.h"
#include "main/initGui.h"
#include "main/initSceneRenderer.h"
#include "main/initStaleFiles.h"
#include "main/isCloseRequested.h"
#include <iterator>

namespace vostrel
{
    namespace
    {
        struct SSetupStep
        {
            const char* name;
            void (*run)(IMainClass*);
            // Runs also when a close cut the set-up short: what a start leaves on disk does not
            // depend on when it was closed.
            bool evenWhenClosing = false;
        };

        // In this order; each step creates its service, hands it to the hub or the engine and
        // drops its own reference.
        const SSetupStep SetupSteps[] = {
            {"initFontManager", initFontManager},
            {"initLocalization", l10n::initLocalization},
            {"initFileSystem", initFileSystem},
            {"initAudio", initAudio},
            {"initGui", initGui},
            {"initAudioNodes", initAudioNodes},
            {"initSkybox", initSkybox},
            {"initStaleFiles", initStaleFiles, true},
        };

        // After the first frame: the menu is drawn by the engine's own renderer, and the shadow
        // renderer (the compile of its shaders) is first needed by a game.
        const SSetupStep StepsAfterFirstFrame[] = {
            {"initSceneRenderer", initSceneRenderer},
        };
    }

    bool initApplication(IMainClass* main, const SetupStepListener& afterEachStep)
    {
        // The window is open from the first step on and may be closed at any time: the X
        // connection is looked at before each step and after the last one, so that a close ends
        // the set-up at the next step instead of after all of them.
        const char* done = nullptr;
        for (const SSetupStep& step : SetupSteps)
        {
            if (isCloseRequested(main, "initApplication", done))
            {
                for (const SSetupStep* rest = &step; rest != std::end(SetupSteps); ++rest)
                    if (rest->evenWhenClosing)
                        rest->run(main);
                return false;
            }
            step.run(main);
            done = step.name;
            if (afterEachStep)
                afterEachStep(step.name);
        }
        if (isCloseRequested(main, "initApplication", done))
            return false;
        for (const SSetupStep& step : StepsAfterFirstFrame)
            if (main != nullptr)
                main->addStepAfterFirstFrame(step.name, [main, &step] { step.run(main); });
        return true;
    }
}
