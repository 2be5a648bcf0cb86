#include "game/CCommandDiscoverClient.h"
#include <sstream>
#include <IGUIButton.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include "command/ICommandStack.h"
#include "data/IDataHub.h"
#include "game/CCommandGameClient.h"
#include "game/CCommandGameScene.h"
#include "game/SNetworkGame.h"
#include "game/GameElementNames.h"
#include "game/createGameScene.h"
#include "game/createPlayerInput.h"
#include "game/drawFrame.h"
#include "command/CIdleFrames.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/replaceControlCharacters.h"
#include "serializer/CSerializerFactoryBin.h"
#include "gui/tree/getRootElement.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            const char* const SearchElements[] = {elements::TabBackground, elements::FindServerTab,
                                                  elements::LogoImage};
        }

        CCommandDiscoverClient::CCommandDiscoverClient(data::IDataHub* newHub, ICommandStack* newStack,
                                                       irr::gui::IGUIElement* newPlayerPanel, l10n::IL10n* newLocalizer)
            : CCommandDiscoveryClient(SNetworkGame::DiscoveryPort, SNetworkGame::GameId,
                                      new serializer::CSerializerFactoryBin()),
              serverList(nullptr), gui(newHub != nullptr ? newHub->getGUIEnvironment() : nullptr),
              driver(newHub != nullptr ? newHub->getVideoDriver() : nullptr),
              sceneManager(newHub != nullptr ? newHub->getSceneManager() : nullptr), stack(newStack), hub(newHub),
              playerPanel(newPlayerPanel), localizer(newLocalizer)
        {
            serverList = static_cast<irr::gui::IGUIListBox*>(
                gui::findElement(gui::getRootElement(gui), elements::ServerList, -1, irr::gui::EGUIET_LIST_BOX));
            showSearch(true);
            setConnectEnabled(false);
            if (serverList != nullptr)
                serverList->clear();
        }

        CCommandDiscoverClient::~CCommandDiscoverClient()
        {
            logMessage(L"CCommandDiscoverClient: destructor", irr::ELL_INFORMATION);
        }

        void CCommandDiscoverClient::showSearch(bool show)
        {
            for (const char* name : SearchElements)
                if (irr::gui::IGUIElement* element =
                        gui::findElement(gui::getRootElement(gui), name, -1, gui::AnyGuiElementType))
                    element->setVisible(show);
        }

        void CCommandDiscoverClient::setConnectEnabled(bool enabled)
        {
            // An engine button or the program's own (the GUI file's buttons draw in TrueType).
            if (irr::gui::IGUIElement* button =
                    gui::findElement(gui::getRootElement(gui), elements::ButtonConnect, -1, gui::AnyGuiElementType))
                button->setEnabled(enabled);
        }

        void CCommandDiscoverClient::step()
        {
            CCommandDiscoveryClient::step();
            drawFrame(driver, sceneManager, gui);
        }

        void CCommandDiscoverClient::onServerFound(const std::string& name, const std::string& address, irr::u16 port)
        {
            if (serverList == nullptr || servers.count(name) != 0 || servers.size() >= MaxListedServers)
                return;
            std::wostringstream text;
            text << L"CCommandDiscoverClient: Server found: \"" << toWideString(name) << L"\", address "
                 << toWideString(address) << L", port " << port;
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            // A new row from the network: drawn on a still screen too.
            CIdleFrames::getInstance().keepAwake();
            servers[name] = std::make_pair(address, port);
            listedNames.push_back(name);
            // The row shows the name without its control characters; the server is found by its row.
            serverList->addItem(replaceControlCharacters(toWideString(name)).c_str());
        }

        bool CCommandDiscoverClient::connect()
        {
            if (serverList == nullptr || serverList->getSelected() < 0 || stack == nullptr)
                return false;
            const std::size_t row = static_cast<std::size_t>(serverList->getSelected());
            const auto found = row < listedNames.size() ? servers.find(listedNames[row]) : servers.end();
            if (found == servers.end())
                return false;

            showSearch(false);
            setFinished();
            const CHeld<ICommand> commands[] = {
                adopt<ICommand>(new CCommandGameClient(found->second.first, found->second.second, stack)),
                adopt(createGameScene(hub, stack, localizer)), adopt(createPlayerInput(playerPanel, hub))};
            for (const CHeld<ICommand>& command : commands)
                stack->push(command.get(), true);
            return true;
        }

        bool CCommandDiscoverClient::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType != irr::EET_GUI_EVENT || event.GUIEvent.Caller == nullptr || isFinished())
                return false;
            irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            case irr::gui::EGET_LISTBOX_CHANGED:
            case irr::gui::EGET_LISTBOX_SELECTED_AGAIN:
                if (caller->getType() != irr::gui::EGUIET_LIST_BOX)
                    return false;
                setConnectEnabled(static_cast<irr::gui::IGUIListBox*>(caller)->getSelected() >= 0);
                return true;
            case irr::gui::EGET_BUTTON_CLICKED:
            {
                const std::string name = caller->getName();
                // The leave button shows whenever the menu is hidden; here it cancels as well.
                if (name == elements::ButtonCancel || name == elements::ButtonLeave)
                {
                    showSearch(false);
                    if (stack != nullptr)
                    {
                        stack->clear();
                        stack->requestRestore(nullptr, nullptr);
                    }
                    return true;
                }
                if (name == elements::ButtonConnect)
                    return connect();
                return false;
            }
            default: return false;
            }
        }
    }
}
