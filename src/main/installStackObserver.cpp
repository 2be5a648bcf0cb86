/*
 * Puts the default stack observer on the command stack. The observer gets the GUI root, the hub's
 * font manager, 65 rows, 120 columns and the skin font specification.
 */
#include "main/installStackObserver.h"
#include <IGUIEnvironment.h>
#include "command/CStackObserverDefault.h"
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "font/IFontManager.h"
#include "main/IMainClass.h"

namespace vostrel
{
    // Consolas and Arial are missing on Linux; DejaVu's regular faces have the style "Book".
    const char* const kSkinFontSpec = "Consolas|Regular;Arial|Regular;DejaVu Sans Mono|Book;DejaVu Sans|Book";

    void installStackObserver(IMainClass* main)
    {
        data::IDataHub* hub = main ? main->getDataHub() : nullptr;
        command::ICommandStack* stack = main ? main->getCommandStack() : nullptr;
        irr::gui::IGUIEnvironment* env = hub ? hub->getGUIEnvironment() : nullptr;
        font::IFontManager* fontManager = hub ? hub->getFontManager() : nullptr;
        // All three are needed; missing any one of them leaves the stack without a new observer
        // and logs nothing.
        if (!env || !stack || !fontManager)
            return;
        command::CStackObserverDefault* observer =
            new command::CStackObserverDefault(env, env->getRootGUIElement(), fontManager, 65, 120, kSkinFontSpec);
        stack->setObserver(observer);
        // This releases the reference taken by new once the observer has been handed to the stack.
        observer->drop();
    }
}
