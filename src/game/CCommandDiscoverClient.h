#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <irrTypes.h>
#include "network/CCommandDiscoveryClient.h"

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

        // The server search of the joining machine: lists the names of the hosts that answer its
        // broadcasts (each name once, with the first address heard), and on "Connect" pushes the
        // game client, the game scene and the local player's input. "Cancel" goes back to the menu.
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

            const std::map<std::string, std::pair<std::string, irr::u16>>& getServers() const { return servers; }

        private:
            void showSearch(bool show);
            void setConnectEnabled(bool enabled);
            bool connect();

            irr::gui::IGUIListBox* serverList;
            irr::gui::IGUIEnvironment* gui;
            irr::video::IVideoDriver* driver;
            irr::scene::ISceneManager* sceneManager;
            ICommandStack* stack;
            data::IDataHub* hub;
            irr::gui::IGUIElement* playerPanel;
            l10n::IL10n* localizer;
            std::map<std::string, std::pair<std::string, irr::u16>> servers;
            // The names in the order of the list's rows.
            std::vector<std::string> listedNames;
        };
    }
}
