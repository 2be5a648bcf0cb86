/*
 * Runs the main menu. It finds its GUI elements by name once, fills the two player panels from the
 * settings and writes them back when it is destroyed, draws each frame until Quit, and handles
 * button, checkbox and combo box events. Each start button stashes the menu on the command stack,
 * pushes that mode's commands from the bottom up and hides the menu; onRestored shows the menu
 * again when the stack brings it back. A name field that shows its default name is stored in the
 * default language, so a change of language can translate it.
 */
#include "game/CMenuMain.h"
#include <IAttributes.h>
#include <IFileSystem.h>
#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIElement.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "game/CCommandDiscoverClient.h"
#include "game/CCommandGameServer.h"
#include "game/CCommandGameLogic.h"
#include "game/CCommandGameScene.h"
#include "game/CCommandRecorder.h"
#include "game/CCommandReplay.h"
#include "game/CCommandStartGame.h"
#include "game/CCommandStartNet.h"
#include "game/SNetworkGame.h"
#include "game/createGameScene.h"
#include "game/createPlayerInput.h"
#include "game/drawFrame.h"
#include "game/GameElementNames.h"
#include "game/gameSettings.h"
#include "game/limitPlayerName.h"
#include "game/defaultPlayerName.h"
#include "game/findPlayerNameField.h"
#include "game/getReplayFilePath.h"
#include "helpers/Log.h"
#include "helpers/openStoredFile.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "helpers/StringHelpers.h"
#include "helpers/UuidHelpers.h"
#include "l10n/IL10n.h"
#include "gui/tree/setElementVisible.h"
#include "gui/tree/getRootElement.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // Returns the device's timer, or null when there is no hub or no device; the recorder
            // and the replay take whatever is returned.
            irr::ITimer* deviceTimer(data::IDataHub* hub)
            {
                irr::IrrlichtDevice* device = hub != nullptr ? hub->getDevice() : nullptr;
                return device != nullptr ? device->getTimer() : nullptr;
            }

            // The network game: the game port, and the host's name when its panel has no name field.
            const char* const DefaultServerName = "Morvalent Server";
        }

        // All element pointers start as null and are looked up in the body, because find goes
        // through gui.
        CMenuMain::CMenuMain(data::IDataHub* newHub, ICommandStack* newStack)
            : driver(newHub != nullptr ? newHub->getVideoDriver() : nullptr),
              sceneManager(newHub != nullptr ? newHub->getSceneManager() : nullptr),
              gui(newHub != nullptr ? newHub->getGUIEnvironment() : nullptr), tabMenuButtons(nullptr),
              tabPlayer1(nullptr), tabPlayer2(nullptr), tabBackground(nullptr), tabResult(nullptr),
              findServerTab(nullptr), logoImage(nullptr), serverWaiting(nullptr), hub(newHub),
              localizer(share(newHub != nullptr ? newHub->getLocalizer() : nullptr)), stack(newStack)
        {
            tabMenuButtons = find(elements::TabMenuButtons, irr::gui::EGUIET_TAB);
            tabPlayer1 = find(elements::TabPlayer1, irr::gui::EGUIET_TAB);
            tabPlayer2 = find(elements::TabPlayer2, irr::gui::EGUIET_TAB);
            tabBackground = find(elements::TabBackground, irr::gui::EGUIET_TAB);
            tabResult = find(elements::TabResult, irr::gui::EGUIET_TAB);
            findServerTab = find(elements::FindServerTab, irr::gui::EGUIET_TAB);
            logoImage = find(elements::LogoImage, irr::gui::EGUIET_IMAGE);
            // The waiting notice is found whatever its element type, while the tabs and the logo
            // must have their engine types to be found.
            serverWaiting = find(elements::ServerWaiting, gui::AnyGuiElementType);

            // Each panel is read with its own setting keys and player id; the id picks the default
            // name.
            readPanel(tabPlayer1, "NamePlayerOne", "AiPlayerOne", "AiLevelOne", 1);
            readPanel(tabPlayer2, "NamePlayerTwo", "AiPlayerTwo", "AiLevelTwo", 2);

            // The menu starts in the same state as after onRestored: turn indicators hidden, the
            // replay button checked and the menu shown.
            hideTurnIndicators();
            updateReplayButton();
            showMenu(true);
        }

        CMenuMain::~CMenuMain()
        {
            // Settings are written back only when the hub has a settings store.
            irr::io::IAttributes* settings = hub != nullptr ? hub->getSettings() : nullptr;
            if (settings != nullptr)
            {
                // Each key is listed with the type that writePanel and the language code below
                // write for it.
                dropWrongTypedSettings(settings, hub->getFileSystem(),
                                       {{"NamePlayerOne", irr::io::EAT_STRING},
                                        {"AiPlayerOne", irr::io::EAT_BOOL},
                                        {"AiLevelOne", irr::io::EAT_INT},
                                        {"NamePlayerTwo", irr::io::EAT_STRING},
                                        {"AiPlayerTwo", irr::io::EAT_BOOL},
                                        {"AiLevelTwo", irr::io::EAT_INT},
                                        {"language", irr::io::EAT_STRING}});
                writePanel(tabPlayer1, "NamePlayerOne", "AiPlayerOne", "AiLevelOne", 1);
                writePanel(tabPlayer2, "NamePlayerTwo", "AiPlayerTwo", "AiLevelTwo", 2);
                // The items are shown translated, so the language is stored as the selected item's
                // default-language text, or as the shown text when there is no localizer.
                auto* combo =
                    static_cast<irr::gui::IGUIComboBox*>(find(elements::ComboLanguage, irr::gui::EGUIET_COMBO_BOX));
                if (combo != nullptr && combo->getSelected() >= 0)
                {
                    const wchar_t* text = combo->getItem(static_cast<irr::u32>(combo->getSelected()));
                    if (text != nullptr && text[0] != 0)
                    {
                        const std::wstring language = localizer != nullptr ? localizer->getDefaultText(text) : text;
                        settings->setAttribute("language", language.c_str());
                    }
                }
            }
            // The localizer reference is released last, after writePanel has used it through
            // showsDefaultName.
            localizer.reset();
        }

        irr::gui::IGUIElement* CMenuMain::find(const std::string& name, irr::s32 type)
        {
            // The search starts from the root of the GUI tree, so elements are found wherever they
            // sit.
            return gui::findElement(gui::getRootElement(gui), name, -1, type);
        }

        void CMenuMain::readPanel(irr::gui::IGUIElement* panel, const char* nameKey, const char* aiKey,
                                  const char* levelKey, irr::u8 playerId)
        {
            // A panel that is not in the GUI is skipped.
            if (panel == nullptr)
                return;
            irr::io::IAttributes* settings = hub != nullptr ? hub->getSettings() : nullptr;
            irr::gui::IGUIEditBox* nameField = findPlayerNameField(panel);
            auto* check = static_cast<irr::gui::IGUICheckBox*>(
                gui::findElement(panel, elements::CheckAiPlayer, -1, irr::gui::EGUIET_CHECK_BOX));
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(
                gui::findElement(panel, elements::ComboAiLevel, -1, irr::gui::EGUIET_COMBO_BOX));

            if (nameField != nullptr)
            {
                // Typing in the field is capped at MaxPlayerNameLength.
                nameField->setMax(MaxPlayerNameLength);
                // The default name is compared as kept, before it is translated for the field.
                const std::wstring kept = defaultPlayerName(playerId);
                // A stored name is limited and, when blank, replaced by the default; either one is
                // shown translated through the localizer.
                std::wstring name = limitPlayerNameW(readTextSetting(settings, nameKey, kept));
                if (isBlankName(name))
                    name = kept;
                nameField->setText(showPlayerName(name, localizer.get()).c_str());
            }
            // The AI flag counts only when it is stored as a bool. The checkbox and the level
            // combo keep their GUI state when their own setting is absent, and a stored level is
            // enabled only for an AI player.
            const bool ai = hasSetting(settings, aiKey, irr::io::EAT_BOOL) && settings->getAttributeAsBool(aiKey);
            if (check != nullptr && hasSetting(settings, aiKey, irr::io::EAT_BOOL))
                check->setChecked(ai);
            if (combo != nullptr && hasSetting(settings, levelKey, irr::io::EAT_INT))
            {
                combo->setSelected(settings->getAttributeAsInt(levelKey));
                combo->setEnabled(ai);
            }
        }

        void CMenuMain::writePanel(irr::gui::IGUIElement* panel, const char* nameKey, const char* aiKey,
                                   const char* levelKey, irr::u8 playerId)
        {
            irr::io::IAttributes* settings = hub != nullptr ? hub->getSettings() : nullptr;
            // Nothing is written without a panel or a settings store.
            if (panel == nullptr || settings == nullptr)
                return;
            irr::gui::IGUIEditBox* nameField = findPlayerNameField(panel);
            auto* check = static_cast<irr::gui::IGUICheckBox*>(
                gui::findElement(panel, elements::CheckAiPlayer, -1, irr::gui::EGUIET_CHECK_BOX));
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(
                gui::findElement(panel, elements::ComboAiLevel, -1, irr::gui::EGUIET_COMBO_BOX));
            if (nameField != nullptr && nameField->getText() != nullptr)
            {
                // The default as the current language shows it is kept in the default language,
                // so that it shows translated in every language.
                const std::wstring name = showsDefaultName(panel, playerId) ? defaultPlayerName(playerId)
                                                                            : limitPlayerNameW(nameField->getText());
                settings->setAttribute(nameKey, name.c_str());
            }
            // The checkbox and the combo are written as bool and int, the types the destructor
            // lists for these keys.
            if (check != nullptr)
                settings->setAttribute(aiKey, check->isChecked());
            if (combo != nullptr)
                settings->setAttribute(levelKey, combo->getSelected());
        }

        // A field shows the default when it is blank, equals the default as stored, or equals its
        // current translation. For example, an empty field for player 2 is saved as player 2's
        // default name.
        bool CMenuMain::showsDefaultName(irr::gui::IGUIElement* panel, irr::u8 playerId)
        {
            irr::gui::IGUIEditBox* nameField = findPlayerNameField(panel);
            if (nameField == nullptr || nameField->getText() == nullptr)
                return false;
            const std::wstring shown = nameField->getText();
            const std::wstring kept = defaultPlayerName(playerId);
            return isBlankName(shown) || shown == kept || shown == showPlayerName(kept, localizer.get());
        }

        void CMenuMain::updateReplayButton()
        {
            // An engine button or the program's own (the GUI file's buttons draw in TrueType).
            irr::gui::IGUIElement* button = find(elements::ButtonReplay, gui::AnyGuiElementType);
            if (button == nullptr)
                return;
            // Only a regular file is offered: a FIFO or a folder in its place holds no game.
            button->setEnabled(isRegularFile(getReplayFilePath()));
        }

        void CMenuMain::hideTurnIndicators()
        {
            // The two drop tabs are looked up on each call rather than kept like the other tabs.
            gui::setElementVisible(find(elements::DropPlayer1, irr::gui::EGUIET_TAB), false);
            gui::setElementVisible(find(elements::DropPlayer2, irr::gui::EGUIET_TAB), false);
        }

        void CMenuMain::showMenu(bool show)
        {
            // The menu's own panels follow show, while the result tab, findServerTab and the
            // waiting notice are hidden either way; so a menu brought back also hides the last
            // game's result.
            for (irr::gui::IGUIElement* element : {tabMenuButtons, tabPlayer1, tabPlayer2, tabBackground, logoImage})
                gui::setElementVisible(element, show);
            for (irr::gui::IGUIElement* element : {tabResult, findServerTab, serverWaiting})
                gui::setElementVisible(element, false);
            // The leave button stays visible during a game and a replay: every other button is
            // hidden with the menu, and a click on any button ends the game.
            gui::setElementVisible(find(elements::ButtonLeave, gui::AnyGuiElementType), !show);
        }

        bool CMenuMain::OnEvent(const irr::SEvent& event) { return dispatchGuiEvent(event); }

        void CMenuMain::step()
        {
            // After Quit nothing more is drawn, and the stack has already been cleared.
            if (!quitting)
                drawFrame(driver, sceneManager, gui);
        }

        void CMenuMain::onRestored()
        {
            // The replay button is checked again because a game that has just ended may have
            // written a replay file.
            showMenu(true);
            hideTurnIndicators();
            updateReplayButton();
            // From this step on the menu's buttons take clicks; the frame that shows it may come
            // seconds later on a busy machine, while the screen still shows the game (or, when
            // the game's first frame never came, the menu of before).
            logMessage(L"CMenuMain: the menu is back", irr::ELL_INFORMATION);
        }

        bool CMenuMain::onButtonClicked(const irr::SEvent::SGUIEvent& event)
        {
            // No button is handled without a caller, a stack or a hub.
            if (event.Caller == nullptr || stack == nullptr || hub == nullptr)
                return false;
            const std::string name = event.Caller->getName();

            // Takes over the creator's reference of a new command.
            auto pushCommand = [this](ICommand* created) {
                const CHeld<ICommand> command = adopt(created);
                stack->push(command.get(), true);
            };
            // Each mode builds its own scene through createGameScene, with the menu's hub, stack
            // and localizer.
            auto newScene = [this]() { return createGameScene(hub, stack, localizer.get()); };

            if (name == elements::ButtonStartGame)
            {
                // The menu is stashed first, then the game's commands are pushed from the bottom
                // up. Player 1's input goes above player 2's, the recorder goes above both inputs
                // and the scene, and the start goes last, on top.
                stack->stash(nullptr, nullptr);
                pushCommand(new CCommandGameLogic());
                pushCommand(newScene());
                pushCommand(createPlayerInput(tabPlayer2, hub));
                pushCommand(createPlayerInput(tabPlayer1, hub));
                // The recorder gets the GUI's file system and the device timer, either of which
                // may be null.
                pushCommand(new CCommandRecorder(gui != nullptr ? gui->getFileSystem() : nullptr, deviceTimer(hub)));
                pushCommand(new CCommandStartGame());
                showMenu(false);
                return true;
            }
            if (name == elements::ButtonStartNetwork)
            {
                // The host plays "TabPlayer1" (id 1); the joining player gets id 2.
                std::string serverName = DefaultServerName;
                // The server name is the host's name in UTF-8, or DefaultServerName when the field
                // is missing or blank.
                irr::gui::IGUIEditBox* nameField = findPlayerNameField(tabPlayer1);
                if (nameField != nullptr && nameField->getText() != nullptr && !isBlankName(nameField->getText()))
                    serverName = playerNameToUtf8(nameField->getText());
                stack->stash(nullptr, nullptr);
                pushCommand(new CCommandGameLogic());
                pushCommand(newScene());
                // Only one local input is pushed, for tabPlayer1.
                pushCommand(createPlayerInput(tabPlayer1, hub));
                pushCommand(new CCommandRecorder(gui != nullptr ? gui->getFileSystem() : nullptr, deviceTimer(hub)));
                // The server is adopted and pushed here directly because CCommandStartNet needs
                // its pointer too; server keeps the creator's reference until this block ends.
                const CHeld<CCommandGameServer> server = adopt(new CCommandGameServer(SNetworkGame::GamePort));
                stack->push(server.get(), true);
                // The waiting state goes on top, holding the notice it hides once a client
                // connects.
                pushCommand(
                    new CCommandStartNet(serverName, SNetworkGame::GamePort, server.get(), stack, serverWaiting));
                showMenu(false);
                // showMenu hides serverWaiting, so the notice has to be shown after it.
                gui::setElementVisible(serverWaiting, true);
                return true;
            }
            if (name == elements::ButtonJoinNetwork)
            {
                // Joining hides the menu, stashes it and pushes only CCommandDiscoverClient, which
                // is given the hub, the stack, tabPlayer1 and the localizer.
                showMenu(false);
                stack->stash(nullptr, nullptr);
                pushCommand(new CCommandDiscoverClient(hub, stack, tabPlayer1, localizer.get()));
                return true;
            }
            if (name == elements::ButtonReplay)
            {
                stack->stash(nullptr, nullptr);
                // The replay takes the place of the logic and the inputs below the scene, so its
                // recorded messages are sent up to the scene.
                pushCommand(new CCommandReplay(hub->getFileSystem(), deviceTimer(hub)));
                pushCommand(newScene());
                showMenu(false);
                return true;
            }
            if (name == elements::ButtonQuit)
            {
                // quitting stops step from drawing, and the stack is emptied.
                quitting = true;
                stack->clear();
                return true;
            }
            // Any other button name is left unhandled here.
            return false;
        }

        bool CMenuMain::onCheckboxChanged(const irr::SEvent::SGUIEvent& event)
        {
            // Any checkbox toggles the AI level combo in its own parent, so both panels share this
            // handler.
            if (event.Caller == nullptr || event.Caller->getType() != irr::gui::EGUIET_CHECK_BOX)
                return false;
            auto* check = static_cast<irr::gui::IGUICheckBox*>(event.Caller);
            irr::gui::IGUIElement* combo =
                gui::findElement(check->getParent(), elements::ComboAiLevel, -1, irr::gui::EGUIET_COMBO_BOX);
            if (combo == nullptr)
                return false;
            // The level can be chosen only while the AI box is checked.
            combo->setEnabled(check->isChecked());
            return true;
        }

        bool CMenuMain::onComboBoxChanged(const irr::SEvent::SGUIEvent& event)
        {
            // Only the language combo is handled, and only when a localizer exists.
            if (localizer == nullptr || event.Caller == nullptr ||
                std::string(event.Caller->getName()) != elements::ComboLanguage ||
                event.Caller->getType() != irr::gui::EGUIET_COMBO_BOX)
                return false;
            auto* combo = static_cast<irr::gui::IGUIComboBox*>(event.Caller);
            // When nothing is selected, the event is handled but nothing changes.
            if (combo->getSelected() < 0)
                return true;
            const wchar_t* shown = combo->getItem(static_cast<irr::u32>(combo->getSelected()));
            // The items are shown translated: the language is named by the item's default-language text.
            const std::wstring language = localizer->getDefaultText(shown != nullptr ? shown : L"");
            // A name field that shows its default name shows it in the new language; a typed
            // name stays as typed.
            const bool defaults[2] = {showsDefaultName(tabPlayer1, 1), showsDefaultName(tabPlayer2, 2)};
            // The defaults are tested before the language changes, because afterwards a field
            // showing the old translation would no longer match the new one.
            localizer->setLanguage(language);
            localizer->localizeElement(gui::getRootElement(gui), true);
            irr::gui::IGUIElement* panels[2] = {tabPlayer1, tabPlayer2};
            // id runs over 1 and 2 and indexes the arrays at id - 1; only fields that showed a
            // default get the new translation.
            for (irr::u8 id = 1; id <= 2; ++id)
                if (irr::gui::IGUIEditBox* nameField = findPlayerNameField(panels[id - 1]))
                    if (defaults[id - 1])
                        nameField->setText(showPlayerName(defaultPlayerName(id), localizer.get()).c_str());
            // The event is handled even when a panel or a name field is missing.
            return true;
        }
    }
}
