#include "main/initFontManager.h"
#include <IGUIEnvironment.h>
#include "data/IDataHub.h"
#include "font/CFontManager.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"

namespace vostrel
{
    void initFontManager(IMainClass* main)
    {
        data::IDataHub* hub = main ? main->getDataHub() : nullptr;
        if (!hub)
            return;
        // The logger first: the device, and with it the logger, only exists once the GUI
        // environment has been asked for.
        irr::ILogger* logger = hub->getLogger();
        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        if (!env)
        {
            logMessage(L"initFontManager: No GUI environment, so there is no font manager", irr::ELL_ERROR);
            return;
        }
        const CHeld<font::CFontManager> manager = adopt(new font::CFontManager(env, logger));
        hub->setFontManager(manager.get());
    }
}
