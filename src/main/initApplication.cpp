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
        using SetupStep = void (*)(IMainClass*);

        // In this order; each step creates its service, hands it to the hub or the engine and
        // drops its own reference.
        const SetupStep SetupSteps[] = {
            initFontManager,   l10n::initLocalization, initFileSystem, initAudio,      initGui,
            initSceneRenderer, initAudioNodes,         initSkybox,     initStaleFiles,
        };
    }

    void initApplication(IMainClass* main)
    {
        for (SetupStep step : SetupSteps)
            step(main);
    }
}
