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
#include "game/CCommandGameScene.h"
#include "game/CMenuMain.h"
#include "game/GameElementNames.h"
#include "game/gameSettings.h"
#include "gui/widgets/CGuiLogDisplay.h"
#include "gui/widgets/CVostrelGuiLocalizer.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "gui/factory/loadGuiFile.h"
#include <IFileSystem.h>
#include <IReadFile.h>
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "serializer/createSafeXMLReader.h"
#include "l10n/CL10n.h"
#include "main/IMainClass.h"
#include "main/isCloseRequested.h"
#include "render/ISceneRenderer.h"
#include "scene/CSkyClockAnimator.h"

namespace vostrel
{
    namespace
    {
        // A GUI or scene file of the archive as text the engine loaders read safely: a damaged
        // file loads up to the damage (logged) instead of ending the program.
        CHeld<irr::io::IReadFile> openSafeXMLFile(irr::io::IFileSystem* fileSystem, const char* path)
        {
            if (fileSystem == nullptr)
                return nullptr;
            CHeld<irr::io::IReadFile> file = adopt(fileSystem->createAndOpenFile(path));
            if (file == nullptr)
                return nullptr;
            bool damaged = false;
            CHeld<irr::io::IReadFile> safe = adopt(serializer::createSafeXMLFile(fileSystem, file.get(), &damaged));
            file.reset();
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

    namespace
    {
        // What the steps of the game's start-up share. The engine parts are borrowed from the hub.
        struct SGameStart
        {
            IMainClass* main;
            data::IDataHub* hub;
            irr::gui::IGUIEnvironment* gui;
            irr::scene::ISceneManager* sceneManager;
            // Made by the first step; the hub holds it too.
            CHeld<l10n::IL10n> localizer;
        };

        // English and German; ribbon menus are translated by the game's localizer too, not only
        // by the first one.
        void makeGameLocalizer(SGameStart& start)
        {
            start.localizer = adopt<l10n::IL10n>(new l10n::CL10n(start.gui, L"English"));
            start.localizer->addLanguage(L"German", "data/l10n/german.txt");
            gui::localize::registerRibbonLocalizer(start.localizer.get(), start.gui);
            start.hub->setLocalizer(start.localizer.get());
        }

        // The GUI file is laid out for a 640x480 screen with its elements scaling with their
        // parents; the engine takes that layout at the window's size as it is at loading. The
        // elements the file adds are scaled from that layout to the window once, so that the
        // GUI fills the window at every start size (and follows it on a resize).
        void loadGameGui(SGameStart& start)
        {
            irr::gui::IGUIElement* guiRoot = start.gui->getRootGUIElement();
            const auto before = guiRoot->getChildren();
            // Loaded with every attribute held before the engine's widgets see it.
            irr::io::IFileSystem* fileSystem = start.hub->getFileSystem();
            const CHeld<irr::io::IReadFile> guiFile =
                adopt(fileSystem != nullptr ? fileSystem->createAndOpenFile("data/dialogs/drozzle.xml") : nullptr);
            bool damaged = false;
            const bool guiLoaded = guiFile != nullptr && gui::loadGuiFile(start.gui, guiFile.get(), nullptr, &damaged);
            if (damaged)
                logMessage(L"initGame: \"data/dialogs/drozzle.xml\" is damaged; only its sound part is loaded",
                           irr::ELL_ERROR);
            scaleFromLayoutSize(guiRoot, before, start.hub->getVideoDriver());
            if (!guiLoaded)
                logMessage(L"initGame: the GUI file \"data/dialogs/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);
        }

        // The scene file; its sky shows the local time of day, and its audio nodes file their
        // sounds under their parents.
        void loadGameScene(SGameStart& start)
        {
            CHeld<irr::io::IReadFile> sceneFile =
                openSafeXMLFile(start.hub->getFileSystem(), "data/scenes/drozzle.xml");
            if (sceneFile == nullptr || !start.sceneManager->loadScene(sceneFile.get(), nullptr, nullptr))
                logMessage(L"initGame: the scene file \"data/scenes/drozzle.xml\" cannot be loaded", irr::ELL_ERROR);
            scene::CSkyClockAnimator::followLocalClock(start.sceneManager->getRootSceneNode());
            start.hub->getAudioInterface()->registerAudioNodes(start.sceneManager->getRootSceneNode());
            command::CCommandGameScene::loadColumnTextures(start.hub->getVideoDriver());
        }

        void addGameCamera(SGameStart& start)
        {
            start.sceneManager->addCameraSceneNode(nullptr, irr::core::vector3df(0.0f, -1.0f, -15.0f),
                                                   irr::core::vector3df(0.0f, -1.0f, 0.0f), -1, true);
        }

        // The language choice lists every language; the stored one is selected and taken.
        void fillLanguageChoice(SGameStart& start)
        {
            const std::wstring language = command::readTextSetting(start.hub->getSettings(), "language", L"English");
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(gui::findElement(
                start.gui->getRootGUIElement(), command::elements::ComboLanguage, -1, irr::gui::EGUIET_COMBO_BOX));
            if (combo == nullptr)
                return;
            combo->clear();
            combo->addItem(start.localizer->getDefaultLanguage().c_str());
            for (const std::wstring& name : start.localizer->getLanguages())
                combo->addItem(name.c_str());
            // The engine selects the first item added; only the stored language is selected.
            combo->setSelected(-1);
            for (irr::u32 i = 0; i < combo->getItemCount(); ++i)
            {
                if (language == combo->getItem(i))
                {
                    combo->setSelected(static_cast<irr::s32>(i));
                    start.localizer->setLanguage(combo->getItem(i));
                }
            }
        }

        void localizeGameGui(SGameStart& start)
        {
            start.localizer->localizeElement(start.gui->getRootGUIElement(), true);
            start.localizer.reset();
        }

        void setUpRendererForScene(data::IDataHub* hub, irr::scene::ISceneNode* root)
        {
            render::ISceneRenderer* renderer = hub->getSceneRenderer();
            if (renderer == nullptr)
                return;
            renderer->addNode(root);
            renderer->setCascadeExtent(0, 75.0f);
            renderer->setCascadeExtent(1, 100.0f);
            renderer->setCascadeExtent(2, 500.0f);
            // The sun stands above and in front of the board, on the camera's side: from behind
            // the board (a positive z) it would leave every face the player sees in the shade and
            // throw every shadow out of the player's view.
            renderer->setLightDirection(irr::core::vector3df(0.05f, 0.5f, -0.3f).normalize());
            renderer->setAmbientColor(irr::video::SColor(255, 160, 160, 160));
        }

        // The scene renderer is made after the first frame (initApplication); the game's scene
        // and light are handed to it then.
        void setUpGameRenderer(SGameStart& start)
        {
            data::IDataHub* hub = start.hub;
            irr::scene::ISceneNode* root = start.sceneManager->getRootSceneNode();
            start.main->addStepAfterFirstFrame("setUpGameRenderer", [hub, root] { setUpRendererForScene(hub, root); });
        }

        void pushMainMenu(SGameStart& start)
        {
            command::ICommandStack* stack = start.main->getCommandStack();
            CHeld<command::ICommand> menu = adopt<command::ICommand>(new command::CMenuMain(start.hub, stack));
            stack->push(menu.get(), true);
        }

        void connectLogDisplay(SGameStart& start)
        {
            irr::gui::IGUIElement* logDisplay =
                gui::findElement(start.gui->getRootGUIElement(), command::elements::LogDisplay, -1,
                                 gui::toEngineType(gui::ECGET_LOG_DISPLAY));
            if (logDisplay != nullptr)
                static_cast<gui::CGuiLogDisplay*>(logDisplay)->setLogMessages(start.main->getLogMessages());
        }

        struct SGameStep
        {
            const char* name;
            void (*run)(SGameStart&);
        };

        // In this order: the languages before the GUI that they translate, the GUI and scene
        // files before the steps that look up their elements and nodes.
        const SGameStep GameSteps[] = {
            {"makeGameLocalizer", makeGameLocalizer},   {"loadGameGui", loadGameGui},
            {"loadGameScene", loadGameScene},           {"addGameCamera", addGameCamera},
            {"fillLanguageChoice", fillLanguageChoice}, {"localizeGameGui", localizeGameGui},
            {"setUpGameRenderer", setUpGameRenderer},   {"pushMainMenu", pushMainMenu},
            {"connectLogDisplay", connectLogDisplay},
        };
    }

    bool initGame(IMainClass* main)
    {
        if (main == nullptr)
            return true;
        data::IDataHub* hub = main->getDataHub();
        irr::gui::IGUIEnvironment* gui = hub != nullptr ? hub->getGUIEnvironment() : nullptr;
        irr::scene::ISceneManager* sceneManager = hub != nullptr ? hub->getSceneManager() : nullptr;
        if (gui == nullptr || sceneManager == nullptr)
        {
            logMessage(L"initGame: no engine device, the game cannot start", irr::ELL_ERROR);
            return true;
        }
        SGameStart start{main, hub, gui, sceneManager, nullptr};
        // A close between two steps ends the start-up there (see initApplication).
        for (const SGameStep& step : GameSteps)
        {
            step.run(start);
            if (isCloseRequested(main, "initGame", step.name))
                return false;
        }
        return true;
    }
}
