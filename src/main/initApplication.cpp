#include "main/initApplication.h"
#include "audio/initAudio.h"
#include "helpers/initFileSystem.h"
#include "l10n/initLocalization.h"
#include "main/IMainClass.h"
#include "main/initSceneRenderer.h"

namespace vostrel
{
    namespace
    {
        using SetupStep = void (*)(IMainClass*);

        // In this order; each step creates its service, hands it to the hub or the engine and
        // drops its own reference.
        const SetupStep setupSteps[] = {
            l10n::initLocalization,
            initFileSystem,
            initAudio,
            initSceneRenderer,
        };
    }

    void initApplication(IMainClass* main)
    {
        for (SetupStep step : setupSteps)
            step(main);
    }
}
