#include "main/initGame.h"
#include <IAttributes.h>
#include <ICameraSceneNode.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <ISceneManager.h>
#include "audio/IAudioInterface.h"
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "game/CMenuMain.h"
#include "game/GameElementNames.h"
#include "game/gameSettings.h"
#include "gui/widgets/CGuiLogDisplay.h"
#include "gui/widgets/CVostrelGuiLocalizer.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include <IFileSystem.h>
#include <IReadFile.h>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "serializer/createSafeXMLReader.h"
#include "l10n/CL10n.h"
#include "main/IMainClass.h"
#include "render/ISceneRenderer.h"

namespace vostrel
{
    namespace
    {
        // A GUI or scene file of the archive as text the engine loaders read safely: a damaged
        // file loads up to the damage (logged) instead of ending the program.
        irr::io::IReadFile* openSafeXMLFile(irr::io::IFileSystem* fileSystem, const char* path)
        {
            if (fileSystem == nullptr)
                return nullptr;
            irr::io::IReadFile* file = fileSystem->createAndOpenFile(path);
            if (file == nullptr)
                return nullptr;
            bool damaged = false;
            irr::io::IReadFile* safe = serializer::createSafeXMLFile(fileSystem, file, &damaged);
            file->drop();
            if (damaged)
            {
                const std::wstring text =
                    L"initGame: \"" + toWideString(path) + L"\" is damaged; only its sound part is loaded";
                logMessage(text.c_str(), irr::ELL_ERROR);
            }
            return safe;
        }
    }

    namespace
    {
        const irr::core::dimension2du GuiLayoutSize(640, 480);

        void scaleFromLayoutSize(irr::gui::IGUIElement* root, const irr::core::list<irr::gui::IGUIElement*>& before,
                                 irr::video::IVideoDriver* driver)
        {
            if (root == nullptr || driver == nullptr)
                return;
            const irr::core::dimension2du screen = driver->getScreenSize();
            if (screen.Width == 0 || screen.Height == 0 || screen == GuiLayoutSize)
                return;
            const irr::f32 sx = static_cast<irr::f32>(screen.Width) / GuiLayoutSize.Width;
            const irr::f32 sy = static_cast<irr::f32>(screen.Height) / GuiLayoutSize.Height;
            for (irr::gui::IGUIElement* child : root->getChildren())
            {
                bool old = false;
                for (irr::gui::IGUIElement* known : before)
                    old = old || known == child;
                if (old)
                    continue;
                const irr::core::recti r = child->getRelativePosition();
                child->setRelativePosition(irr::core::recti(
                    irr::core::round32(r.UpperLeftCorner.X * sx), irr::core::round32(r.UpperLeftCorner.Y * sy),
                    irr::core::round32(r.LowerRightCorner.X * sx), irr::core::round32(r.LowerRightCorner.Y * sy)));
            }
        }
    }

    void initGame(IMainClass* main)
    {
        if (main == nullptr)
            return;
        data::IDataHub* hub = main->getDataHub();
        irr::gui::IGUIEnvironment* gui = hub != nullptr ? hub->getGUIEnvironment() : nullptr;
        irr::scene::ISceneManager* sceneManager = hub != nullptr ? hub->getSceneManager() : nullptr;
        if (gui == nullptr || sceneManager == nullptr)
        {
            logMessage(L"initGame: no engine device, the game cannot start", irr::ELL_ERROR);
            return;
        }

        l10n::IL10n* localizer = new l10n::CL10n(gui, L"English");
        localizer->addLanguage(L"German", "data/l10n/german.txt");
        // Ribbon menus are translated by the game's localizer too, not only by the first one.
        gui::localize::registerRibbonLocalizer(localizer, gui);
        hub->setLocalizer(localizer);

        // The GUI file is laid out for a 640x480 screen with its elements scaling with their
        // parents; the engine takes that layout at the window's size as it is at loading. The
        // elements the file adds are scaled from that layout to the window once, so that the
        // GUI fills the window at every start size (and follows it on a resize).
        irr::gui::IGUIElement* guiRoot = gui->getRootGUIElement();
        const auto before = guiRoot->getChildren();
        irr::io::IReadFile* guiFile = openSafeXMLFile(hub->getFileSystem(), "data/dialogs/drozzle.xml");
        const bool guiLoaded = guiFile != nullptr && gui->loadGUI(guiFile);
        scaleFromLayoutSize(guiRoot, before, hub->getVideoDriver());
        if (!guiLoaded)
            logMessage(L"initGame: the GUI file \"data/dialogs/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);
        if (guiFile != nullptr)
            guiFile->drop();
        irr::io::IReadFile* sceneFile = openSafeXMLFile(hub->getFileSystem(), "data/scenes/drozzle.xml");
        if (sceneFile == nullptr || !sceneManager->loadScene(sceneFile, nullptr, nullptr))
            logMessage(L"initGame: the scene file \"data/scenes/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);
        // The audio nodes of the scene file file their sounds under their parents.
        hub->getAudioInterface()->registerAudioNodes(sceneManager->getRootSceneNode());
        if (sceneFile != nullptr)
            sceneFile->drop();

        sceneManager->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, -1.0f, -15.0f),
                                         irr::core::vector3df(0.0f, -1.0f, 0.0f), -1, true);

        const std::wstring language = command::readTextSetting(hub->getSettings(), "language", L"English");
        irr::gui::IGUIElement* root = gui->getRootGUIElement();
        auto* combo = static_cast<irr::gui::IGUIComboBox*>(
            gui::findElement(root, command::elements::ComboLanguage, -1, irr::gui::EGUIET_COMBO_BOX));
        if (combo != nullptr)
        {
            combo->clear();
            combo->addItem(localizer->getDefaultLanguage().c_str());
            for (const std::wstring& name : localizer->getLanguages())
                combo->addItem(name.c_str());
            // The engine selects the first item added; only the stored language is selected.
            combo->setSelected(-1);
            for (irr::u32 i = 0; i < combo->getItemCount(); ++i)
            {
                if (language == combo->getItem(i))
                {
                    combo->setSelected(static_cast<irr::s32>(i));
                    localizer->setLanguage(combo->getItem(i));
                }
            }
        }
        localizer->localizeElement(root, true);
        localizer->drop();

        render::ISceneRenderer* renderer = hub->getSceneRenderer();
        if (renderer != nullptr)
        {
            renderer->addNode(sceneManager->getRootSceneNode());
            renderer->setCascadeExtent(0, 75.0f);
            renderer->setCascadeExtent(1, 100.0f);
            renderer->setCascadeExtent(2, 500.0f);
            // The sun stands above and in front of the board, on the camera's side.
            renderer->setLightDirection(irr::core::vector3df(0.05f, 0.5f, -0.3f).normalize());
            renderer->setAmbientColor(irr::video::SColor(255, 160, 160, 160));
        }

        command::ICommandStack* stack = main->getCommandStack();
        command::ICommand* menu = new command::CMenuMain(hub, stack);
        stack->push(menu, true);
        menu->drop();

        irr::gui::IGUIElement* logDisplay =
            gui::findElement(root, command::elements::LogDisplay, -1, gui::toEngineType(gui::ECGET_LOG_DISPLAY));
        if (logDisplay != nullptr)
            static_cast<gui::CGuiLogDisplay*>(logDisplay)->setLogMessages(main->getLogMessages());
    }
}
