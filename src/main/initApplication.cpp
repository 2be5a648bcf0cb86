#include "main/initApplication.h"
#include "main/initAudio.h"
#include "main/initFileSystem.h"
#include "main/initLocalization.h"
#include "main/IMainClass.h"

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
        };
    }

    void initApplication(IMainClass* main)
    {
        for (SetupStep step : setupSteps)
            step(main);
    }
}
