/*
 * Runs the joining machine's server search screen. The discovery base reports answering, lost and
 * confirmed hosts, and search failure and recovery, through the on-callbacks. Those callbacks keep
 * the servers vector and the list box's rows at the same indices, with at most one extra last row
 * saying that no network could be searched. Connect asks the base to confirm the selected host,
 * and only the confirmation callback finishes this command and pushes the game client, scene and
 * input onto the stack. The Connect button stays enabled only while a real server row is selected
 * and no confirmation is pending.
 */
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
#include "game/messages/CPlayerName.h"
#include "game/drawFrame.h"
#include "command/CIdleFrames.h"
#include "helpers/ECustomGuiElementType.h"
#include "gui/tree/findElement.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/replaceControlCharacters.h"
#include "l10n/IL10n.h"
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerFactoryBin.h"
#include "gui/tree/getRootElement.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // The elements of the search screen: shown at construction, hidden on leaving or once
            // a server confirms.
            const char* const SearchElements[] = {elements::TabBackground, elements::FindServerTab,
                                                  elements::LogoImage};
        }

        // A null hub leaves the GUI environment, driver and scene manager null.
        CCommandDiscoverClient::CCommandDiscoverClient(data::IDataHub* newHub, ICommandStack* newStack,
                                                       irr::gui::IGUIElement* newPlayerPanel, l10n::IL10n* newLocalizer)
            : CCommandDiscoveryClient(SNetworkGame::DiscoveryPort, SNetworkGame::GameId,
                                      new serializer::CSerializerFactoryBin()),
              serverList(nullptr), gui(newHub != nullptr ? newHub->getGUIEnvironment() : nullptr),
              driver(newHub != nullptr ? newHub->getVideoDriver() : nullptr),
              sceneManager(newHub != nullptr ? newHub->getSceneManager() : nullptr), stack(newStack), hub(newHub),
              playerPanel(newPlayerPanel), localizer(newLocalizer), noNetworkShown(false)
        {
            // The list is found by name and list box type in the whole GUI tree; when none is
            // found serverList stays null, and every callback that needs it returns at once.
            serverList = static_cast<irr::gui::IGUIListBox*>(
                gui::findElement(gui::getRootElement(gui), elements::ServerList, -1, irr::gui::EGUIET_LIST_BOX));
            showSearch(true);
            // Nothing is selected yet, so Connect starts disabled.
            setConnectEnabled(false);
            // Rows left from an earlier search go, so the list's row indices match the servers
            // vector, which starts empty.
            if (serverList != nullptr)
                serverList->clear();
        }

        CCommandDiscoverClient::~CCommandDiscoverClient()
        {
            logMessage(L"CCommandDiscoverClient: destructor", irr::ELL_INFORMATION);
        }

        void CCommandDiscoverClient::showSearch(bool show)
        {
            // Each element is looked up again on every call; a name that finds nothing is skipped.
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
            // A frame is drawn on every step, after the base's step, whether or not a row changed.
            drawFrame(driver, sceneManager, gui);
        }

        std::wstring CCommandDiscoverClient::rowText(std::size_t row) const
        {
            // row must be below servers.size(); it is not checked here.
            const network::SDiscoveredServer& server = servers[row];
            std::wstring text = replaceControlCharacters(toWideString(server.name));
            bool sameName = false, sameAddress = false;
            // Example: "A" at X port 1, "A" at Y port 1 and "A" at X port 2 give "A (X:1)", "A
            // (Y)" and "A (X:2)", since only the rows at X share an address with another row of
            // their name.
            for (std::size_t other = 0; other < servers.size(); ++other)
                if (other != row && servers[other].name == server.name)
                {
                    sameName = true;
                    sameAddress = sameAddress || servers[other].address == server.address;
                }
            // The port is added only when another row of the same name has the same address,
            // because the address alone does not tell those rows apart.
            if (sameName)
                text += L" (" + toWideString(server.address) +
                        (sameAddress ? L":" + std::to_wstring(server.port) : std::wstring()) + L")";
            return text;
        }

        std::string CCommandDiscoverClient::rowName(const std::string& answeredName, const std::string& address)
        {
            // A server's name is its host's player name, held as every name is (a host of this
            // game never sends a longer one; a longer one does not confirm). Whether it shows
            // anything is asked of the name as cut: the characters after the cut are not drawn.
            return network::CDiscoveryProtocol::displayName(messages::CPlayerName(answeredName).utf8(), address);
        }

        void CCommandDiscoverClient::onServerFound(const std::string& answeredName, const std::string& address,
                                                   irr::u16 port)
        {
            // Once MaxListedServers (64) servers are listed, further answers are dropped before
            // the duplicate check; without a list nothing is stored at all.
            if (serverList == nullptr || servers.size() >= MaxListedServers)
                return;
            const std::string name = rowName(answeredName, address);
            // One row per answering address and port: a second host with a listed name gets a row of its own.
            for (const network::SDiscoveredServer& listed : servers)
                if (listed.address == address && listed.port == port)
                    return;
            std::wostringstream text;
            text << L"CCommandDiscoverClient: Server found: \"" << replaceControlCharacters(toWideString(name))
                 << L"\", address " << toWideString(address) << L", port " << port;
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            // A new row from the network: drawn on a still screen too.
            CIdleFrames::getInstance().keepAwake();
            network::SDiscoveredServer server;
            server.name = name;
            server.address = address;
            server.port = port;
            // The server enters the vector before its row is made, because rowText reads it from
            // servers and compares it with every other entry.
            servers.push_back(server);
            // Above the row that says that no network could be searched, when it is shown.
            if (noNetworkShown)
                serverList->insertItem(static_cast<irr::u32>(servers.size() - 1), rowText(servers.size() - 1).c_str(),
                                       -1);
            else
                serverList->addItem(rowText(servers.size() - 1).c_str());
            // The rows that share the new row's name show their addresses now.
            for (std::size_t row = 0; row + 1 < servers.size(); ++row)
                if (servers[row].name == name)
                    serverList->setItem(static_cast<irr::u32>(row), rowText(row).c_str(), -1);
        }

        void CCommandDiscoverClient::onServerLost(const std::string& address, irr::u16 port)
        {
            if (serverList == nullptr)
                return;
            // At most one row matches, because onServerFound never lists an address and port
            // twice; the loop returns after the first.
            for (std::size_t row = 0; row < servers.size(); ++row)
            {
                if (servers[row].address != address || servers[row].port != port)
                    continue;
                // Copied, because the erase below removes the entry it is read from.
                const std::string name = servers[row].name;
                std::wostringstream text;
                text << L"CCommandDiscoverClient: Server given up for another address's: \""
                     << replaceControlCharacters(toWideString(name)) << L"\", address " << toWideString(address)
                     << L", port " << port;
                logMessage(text.str().c_str(), irr::ELL_INFORMATION);
                // The vector and the list lose the same index, so their rows stay aligned.
                servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(row));
                // The list moves the selection with its rows (none when the row was selected).
                serverList->removeItem(static_cast<irr::u32>(row));
                // The remaining rows of that name are redrawn; one left alone loses its address
                // suffix.
                for (std::size_t other = 0; other < servers.size(); ++other)
                    if (servers[other].name == name)
                        serverList->setItem(static_cast<irr::u32>(other), rowText(other).c_str(), -1);
                // The selection may now point elsewhere or nowhere. An index of servers.size() or
                // more is the no-network note, which cannot be joined.
                setConnectEnabled(!isConfirming() && serverList->getSelected() >= 0 &&
                                  static_cast<std::size_t>(serverList->getSelected()) < servers.size());
                CIdleFrames::getInstance().keepAwake();
                return;
            }
        }

        void CCommandDiscoverClient::onSearchFailed(const std::string&)
        {
            // The note is added once, however often the search fails, and goes after every server
            // row.
            if (serverList == nullptr || noNetworkShown)
                return;
            // Without a localizer the untranslated text shows.
            const std::wstring text = localizer != nullptr ? localizer->translate(NoNetworkText, true) : NoNetworkText;
            serverList->addItem(text.c_str());
            noNetworkShown = true;
            CIdleFrames::getInstance().keepAwake();
        }

        void CCommandDiscoverClient::onSearchResumed()
        {
            if (serverList == nullptr || !noNetworkShown)
                return;
            // The note is at index servers.size(), because every server row precedes it and new
            // servers are inserted before it.
            serverList->removeItem(static_cast<irr::u32>(servers.size()));
            noNetworkShown = false;
            // Removing the note can drop a selection that was on it, so Connect follows the
            // selection again.
            setConnectEnabled(!isConfirming() && serverList->getSelected() >= 0 &&
                              static_cast<std::size_t>(serverList->getSelected()) < servers.size());
            CIdleFrames::getInstance().keepAwake();
        }

        // Returns true only when a confirmation was asked for; otherwise the button is left as it
        // was.
        bool CCommandDiscoverClient::connect()
        {
            // isConfirming refuses a second request while one is still pending.
            if (serverList == nullptr || serverList->getSelected() < 0 || stack == nullptr || isConfirming())
                return false;
            const std::size_t row = static_cast<std::size_t>(serverList->getSelected());
            // A selection past the servers is the no-network note.
            if (row >= servers.size())
                return false;
            const network::SDiscoveredServer& server = servers[row];
            std::wostringstream text;
            text << L"CCommandDiscoverClient: asking \"" << replaceControlCharacters(toWideString(server.name))
                 << L"\" at " << toWideString(server.address) << L", port " << server.port
                 << L", to confirm its answer";
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            // The button stays off until the answer: onServerNotConfirmed turns it on again, and
            // onServerConfirmed finishes the command.
            setConnectEnabled(false);
            confirmServer(server.name, server.address, server.port);
            return true;
        }

        void CCommandDiscoverClient::onServerConfirmed(const std::string& name, const std::string& address,
                                                       irr::u16 port)
        {
            // A confirmation arriving after the command finished, or without a stack, pushes
            // nothing.
            if (isFinished() || stack == nullptr)
                return;
            std::wostringstream text;
            text << L"CCommandDiscoverClient: \"" << replaceControlCharacters(toWideString(name)) << L"\" at "
                 << toWideString(address) << L", port " << port << L", confirmed; connecting";
            logMessage(text.str().c_str(), irr::ELL_INFORMATION);
            showSearch(false);
            // From here on, OnEvent and any later confirmation return at once, since both check
            // isFinished.
            setFinished();
            // Pushed in array order: the game client first, then the game scene, then the player
            // input.
            const CHeld<ICommand> commands[] = {adopt<ICommand>(new CCommandGameClient(address, port, stack)),
                                                adopt(createGameScene(hub, stack, localizer)),
                                                adopt(createPlayerInput(playerPanel, hub))};
            for (const CHeld<ICommand>& command : commands)
                stack->push(command.get(), true);
        }

        void CCommandDiscoverClient::onServerNotConfirmed(const std::string& name, const std::string& address,
                                                          irr::u16 port)
        {
            std::wostringstream text;
            text << L"CCommandDiscoverClient: \"" << replaceControlCharacters(toWideString(name)) << L"\" at "
                 << toWideString(address) << L", port " << port << L", did not confirm its answer; not connecting";
            logMessage(text.str().c_str(), irr::ELL_WARNING);
            // After finishing, the button is left alone; otherwise Connect comes back only if a
            // server row is still selected.
            if (!isFinished())
                setConnectEnabled(serverList != nullptr && serverList->getSelected() >= 0 &&
                                  static_cast<std::size_t>(serverList->getSelected()) < servers.size());
        }

        // Returns true only for what it handles: list selection changes and the Cancel, Leave and
        // Connect buttons. Once finished, it handles nothing.
        bool CCommandDiscoverClient::OnEvent(const irr::SEvent& event)
        {
            if (event.EventType != irr::EET_GUI_EVENT || event.GUIEvent.Caller == nullptr || isFinished())
                return false;
            irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            switch (event.GUIEvent.EventType)
            {
            case irr::gui::EGET_LISTBOX_CHANGED:
            case irr::gui::EGET_LISTBOX_SELECTED_AGAIN:
            {
                // The Connect state follows the selected index of the list that sent the event.
                if (caller->getType() != irr::gui::EGUIET_LIST_BOX)
                    return false;
                // The row that says that no network could be searched is no server.
                const irr::s32 selected = static_cast<irr::gui::IGUIListBox*>(caller)->getSelected();
                setConnectEnabled(!isConfirming() && selected >= 0 &&
                                  static_cast<std::size_t>(selected) < servers.size());
                return true;
            }
            case irr::gui::EGET_BUTTON_CLICKED:
            {
                // Buttons are told apart by their element names.
                const std::string name = caller->getName();
                // The leave button shows whenever the menu is hidden; here it cancels as well.
                if (name == elements::ButtonCancel || name == elements::ButtonLeave)
                {
                    showSearch(false);
                    // Without a stack only the search elements are hidden.
                    if (stack != nullptr)
                    {
                        stack->clear();
                        stack->requestRestore(nullptr, nullptr);
                    }
                    return true;
                }
                // Connect's result is returned, so a click with no usable selection counts as
                // unhandled.
                if (name == elements::ButtonConnect)
                    return connect();
                return false;
            }
            default: return false;
            }
        }
    }
}
