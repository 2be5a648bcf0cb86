#include "main/initGui.h"
#include <IGUIEnvironment.h>
#include "command/CStackObserverDefault.h"
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "font/CFontManager.h"
#include "gui/factory/CGuiElementFactory.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"

namespace vostrel
{
    const char* const SkinFontSpec = "Consolas|Regular;Arial|Regular;DejaVu Sans Mono|Book;DejaVu Sans|Book";

    namespace
    {
        // The skin font and the widgets' base size follow the smaller of width / 60 and height / 45:
        // the proportion of the game's 640 x 480 design, whose boxes scale by the smaller of
        // width / 640 and height / 480. Text then grows exactly as its boxes do at every aspect
        // (with a wider proportion it grew with the width of a wide window while the boxes grew
        // with its height).
        constexpr irr::s32 GuiFontRows = 45;
        constexpr irr::s32 GuiFontColumns = 60;
    }

    void initGui(IMainClass* main)
    {
        data::IDataHub* hub = main ? main->getDataHub() : nullptr;
        if (!hub)
            return;
        // The logger first; the device exists by now, so this manager has one.
        irr::ILogger* logger = hub->getLogger();
        irr::gui::IGUIEnvironment* env = hub->getGUIEnvironment();
        if (!env)
        {
            logMessage(L"initGui: No GUI environment, so there are no own widgets", irr::ELL_ERROR);
            return;
        }

        const CHeld<font::CFontManager> manager = adopt(new font::CFontManager(env, logger));
        hub->setFontManager(manager.get());

        command::ICommandStack* stack = main->getCommandStack();
        if (stack)
        {
            const CHeld<command::CStackObserverDefault> observer = adopt(new command::CStackObserverDefault(
                env, env->getRootGUIElement(), hub->getFontManager(), GuiFontRows, GuiFontColumns, SkinFontSpec));
            stack->setObserver(observer.get());
        }

        // What the factory builds takes the hub's localizer of the moment. The factory lives in the
        // hub's GUI environment, so the hub outlives it.
        const CHeld<gui::CGuiElementFactory> factory = adopt(new gui::CGuiElementFactory(
            env, hub->getFontManager(), hub->getLocalizer(), [hub]() { return hub->getLocalizer(); }));
        env->registerGUIElementFactory(factory.get());
    }
}
