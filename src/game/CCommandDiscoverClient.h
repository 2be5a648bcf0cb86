#pragma once
#include <string>
#include <utility>
#include <vector>
#include <irrTypes.h>
#include "network/CCommandDiscoveryClient.h"
#include "network/SDiscoveredServer.h"

namespace irr
{
    class ITimer;
    namespace video
    {
        class IVideoDriver;
    }
    namespace scene
    {
        class ISceneManager;
    }
    namespace gui
    {
        class IGUIEnvironment;
        class IGUIElement;
        class IGUIListBox;
    }
}

namespace vostrel
{
    namespace data
    {
        class IDataHub;
    }
    namespace l10n
    {
        class IL10n;
    }

    namespace command
    {
        class ICommandStack;

        // The server search of the joining machine: lists the hosts that answer its broadcasts,
        // one row per answering address and game port (with the name of its first answer; a name
        // listed more than once shows the address too), the first MaxListedServers. "Connect"
        // first asks the selected host to confirm its answer (address, port and name), and once
        // it has, pushes the game client, the game scene and the local player's input; a host
        // that does not confirm is not joined. "Cancel" goes back to the menu. While no search can
        // be sent to any network, the list's last row says so (it is no server: it cannot be
        // joined).
        class CCommandDiscoverClient : public network::CCommandDiscoveryClient
        {
        public:
            // At most this many servers are listed; later ones are ignored.
            static constexpr std::size_t MaxListedServers = 64;

            CCommandDiscoverClient(data::IDataHub* newHub, ICommandStack* newStack,
                                   irr::gui::IGUIElement* newPlayerPanel, l10n::IL10n* newLocalizer);
            ~CCommandDiscoverClient() override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override;
            bool wantsEvents() override { return true; }
            void onServerFound(const std::string& name, const std::string& address, irr::u16 port) override;
            // Its row leaves the list (a full list made room for another address's server).
            void onServerLost(const std::string& address, irr::u16 port) override;
            void onServerConfirmed(const std::string& name, const std::string& address, irr::u16 port) override;
            void onServerNotConfirmed(const std::string& name, const std::string& address, irr::u16 port) override;
            // The list's last row says that no network could be searched, until one can be again.
            void onSearchFailed(const std::string& why) override;
            void onSearchResumed() override;

            // The text of that row, before translation.
            static constexpr const wchar_t* NoNetworkText = L"No network could be searched";

            // The name a server's row shows for the name it answered with (before the address that
            // tells rows of the same name apart): the name cut as a player name is, or the address
            // when the cut name shows nothing (network::CDiscoveryProtocol::displayName).
            static std::string rowName(const std::string& answeredName, const std::string& address);

            // The servers listed, in the order of the list's rows.
            const std::vector<network::SDiscoveredServer>& getServers() const { return servers; }

        private:
            void showSearch(bool show);
            void setConnectEnabled(bool enabled);
            bool connect();
            // The text of a row: the name without control characters, with the address when
            // another row has the same name.
            std::wstring rowText(std::size_t row) const;

            irr::gui::IGUIListBox* serverList;
            irr::gui::IGUIEnvironment* gui;
            irr::video::IVideoDriver* driver;
            irr::scene::ISceneManager* sceneManager;
            ICommandStack* stack;
            data::IDataHub* hub;
            irr::gui::IGUIElement* playerPanel;
            l10n::IL10n* localizer;
            std::vector<network::SDiscoveredServer> servers;
            // Whether the row after the servers' says that no network could be searched.
            bool noNetworkShown;
        };
    }
}
