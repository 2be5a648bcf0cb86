#pragma once
#include <functional>
#include <string>
#include <irrTypes.h>
#include "helpers/CHeld.h"
#include "network/CCommandDiscoveryServer.h"

namespace irr
{
    namespace gui
    {
        class IGUIElement;
    }
}

namespace vostrel
{
    namespace network
    {
        class CCommandENetServer;
    }

    namespace command
    {
        class ICommandStack;

        // The host's waiting state: answers the discovery requests under the host's name until a
        // client has connected to the game server (for the game server: until it has an
        // opponent), then hides the waiting notice, finishes and pushes the start of the game.
        // Releasing Escape while waiting leaves for the menu. Should the opponent leave before
        // the game has begun, the game server brings the waiting state back (a resumed one,
        // which pushes no second start: the game server sends the new opponent the game).
        class CCommandStartNet : public network::CCommandDiscoveryServer
        {
        public:
            // Holds a reference to the game server while it exists.
            CCommandStartNet(const std::string& newServerName, irr::u16 newGamePort,
                             network::CCommandENetServer* newGameServer, ICommandStack* newStack,
                             irr::gui::IGUIElement* newWaitingNotice, bool newResumed = false);
            ~CCommandStartNet() override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override;
            bool wantsEvents() override { return true; }

        private:
            // What the game server calls when its slot is free again.
            std::function<void()> makeWaitAgain();

            bool resumed;
            CHeld<network::CCommandENetServer> gameServer;
            ICommandStack* stack;
            CHeld<irr::gui::IGUIElement> waitingNotice;
        };
    }
}
