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

namespace vostrel
{
    namespace
    {
        struct SSetupStep
        {
            const char* name;
            void (*run)(IMainClass*);
        };

        // In this order; each step creates its service, hands it to the hub or the engine and
        // drops its own reference.
        const SSetupStep SetupSteps[] = {
            {"initFontManager", initFontManager},
            {"initLocalization", l10n::initLocalization},
            {"initFileSystem", initFileSystem},
            {"initAudio", initAudio},
            {"initGui", initGui},
            {"initSceneRenderer", initSceneRenderer},
            {"initAudioNodes", initAudioNodes},
            {"initSkybox", initSkybox},
            {"initStaleFiles", initStaleFiles},
        };
    }

    void initApplication(IMainClass* main, const SetupStepListener& afterEachStep)
    {
        for (const SSetupStep& step : SetupSteps)
        {
            step.run(main);
            if (afterEachStep)
                afterEachStep(step.name);
        }
    }
}
