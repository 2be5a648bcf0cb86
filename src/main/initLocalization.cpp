#include "main/initLocalization.h"
#include <IGUIEnvironment.h>
#include "data/IDataHub.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "l10n/CL10n.h"
#include "main/IMainClass.h"

namespace vostrel
{
    namespace l10n
    {
        // Gives the hub a localizer built on the GUI environment, with "English" as its default
        // language; any missing link logs an error.
        void initLocalization(IMainClass* main)
        {
            data::IDataHub* hub = main ? main->getDataHub() : nullptr;
            irr::gui::IGUIEnvironment* env = hub ? hub->getGUIEnvironment() : nullptr;
            // A non-null env implies the hub exists, so one check covers a null main, a null hub
            // and a null GUI.
            if (!env)
            {
                logMessage(L"initLocalization: No GUI environment, so there is no localizer", irr::ELL_ERROR);
                return;
            }
            const CHeld<CL10n> localizer = adopt(new CL10n(env, L"English"));
            hub->setLocalizer(localizer.get());
        }
    }
}
