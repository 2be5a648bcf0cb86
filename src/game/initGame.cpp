/*
 * Sets up the game on the main object. It takes the GUI and scene managers from the data hub,
 * installs a localizer with English as default and German added, and loads the dialog and scene
 * files. It then adds a camera, fills the language combo box and selects the stored language, and
 * localizes the whole GUI. Last, it configures the scene renderer, pushes the main menu command
 * onto the command stack and hands the log messages to the log display. A file that fails to load
 * is only logged, and setup goes on with whatever did load.
 */
#include "game/initGame.h"
#include <IAttributes.h>
#include <ICameraSceneNode.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <ISceneManager.h>
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "game/CMenuMain.h"
#include "game/GameElementNames.h"
#include "game/gameSettings.h"
#include "gui/CGuiLogDisplay.h"
#include "gui/ECustomGuiElementType.h"
#include "gui/findElement.h"
#include "helpers/Log.h"
#include "l10n/CL10n.h"
#include "main/IMainClass.h"
#include "render/ISceneRenderer.h"

namespace vostrel
{
    void initGame(IMainClass* main)
    {
        if (main == nullptr)
            return;
        data::IDataHub* hub = main->getDataHub();
        irr::gui::IGUIEnvironment* gui = hub != nullptr ? hub->getGUIEnvironment() : nullptr;
        irr::scene::ISceneManager* sceneManager = hub != nullptr ? hub->getSceneManager() : nullptr;
        // Without both managers nothing can be loaded, so the function logs and returns before any
        // localizer is created.
        if (gui == nullptr || sceneManager == nullptr)
        {
            logMessage(L"initGame: no engine device, the game cannot start", irr::ELL_ERROR);
            return;
        }

        // The localizer is made with English as its default language; this local reference from
        // new is dropped once the GUI has been localized.
        l10n::IL10n* localizer = new l10n::CL10n(gui, L"English");
        localizer->addLanguage(L"German", "data/l10n/german.txt");
        hub->setLocalizer(localizer);

        if (!gui->loadGUI("data/dialogs/drozzle.xml"))
            logMessage(L"initGame: the GUI file \"data/dialogs/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);
        if (!sceneManager->loadScene("data/scenes/drozzle.xml", nullptr, nullptr))
            logMessage(L"initGame: the scene file \"data/scenes/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);

        sceneManager->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, -1.0f, -15.0f),
                                         irr::core::vector3df(0.0f, -1.0f, 0.0f), -1, true);

        // English is passed as the fallback value of the "language" setting.
        const std::wstring language = command::readTextSetting(hub->getSettings(), "language", L"English");
        irr::gui::IGUIElement* root = gui->getRootGUIElement();
        auto* combo =
            static_cast<irr::gui::IGUIComboBox*>(gui::findElement(root, command::elements::ComboLanguage, -1, irr::gui::EGUIET_COMBO_BOX));
        if (combo != nullptr)
        {
            combo->clear();
            combo->addItem(localizer->getDefaultLanguage().c_str());
            for (const std::wstring& name : localizer->getLanguages())
                combo->addItem(name.c_str());
            // The engine selects the first item added; only the stored language is selected.
            combo->setSelected(-1);
            // Each item equal to the stored language is selected in turn, so with duplicate names
            // the last one stays selected; with no match the combo stays unselected and the
            // localizer keeps its default language.
            for (irr::u32 i = 0; i < combo->getItemCount(); ++i)
            {
                if (language == combo->getItem(i))
                {
                    combo->setSelected(static_cast<irr::s32>(i));
                    localizer->setLanguage(combo->getItem(i));
                }
            }
        }
        // This runs after the language is chosen, so the loaded dialog's texts come out in that
        // language.
        localizer->localizeElement(root, true);
        localizer->drop();

        render::ISceneRenderer* renderer = hub->getSceneRenderer();
        // The renderer is optional: without it the scene is still loaded but not handed to any
        // renderer.
        if (renderer != nullptr)
        {
            renderer->addNode(sceneManager->getRootSceneNode());
            renderer->setCascadeExtent(0, 75.0f);
            renderer->setCascadeExtent(1, 100.0f);
            renderer->setCascadeExtent(2, 500.0f);
            renderer->setLightDirection(irr::core::vector3df(0.05f, 0.5f, 0.3f).normalize());
            renderer->setAmbientColor(irr::video::SColor(255, 160, 160, 160));
        }

        command::ICommandStack* stack = main->getCommandStack();
        command::ICommand* menu = new command::CMenuMain(hub, stack);
        stack->push(menu, true);
        menu->drop();

        irr::gui::IGUIElement* logDisplay =
            gui::findElement(root, command::elements::LogDisplay, -1, gui::toEngineType(gui::ECGET_LOG_DISPLAY));
        // The element was found by the log display's custom engine type, which is what the static
        // cast relies on.
        if (logDisplay != nullptr)
            static_cast<gui::CGuiLogDisplay*>(logDisplay)->setLogMessages(main->getLogMessages());
    }
}
