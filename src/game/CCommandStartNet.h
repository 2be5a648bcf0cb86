#pragma once
#include <string>
#include <irrTypes.h>
#include "network/CCommandDiscoveryServer.h"

namespace irr { namespace gui { class IGUIElement; } }

namespace vostrel
{
    namespace network { class CCommandENetServer; }

    namespace command
    {
        class ICommandStack;

        // The host's waiting state: answers the discovery requests under the host's name until a
        // client has connected to the game server, then hides the waiting notice, finishes and
        // pushes the start of the game. Releasing Escape while waiting leaves for the menu.
        class CCommandStartNet : public network::CCommandDiscoveryServer
        {
        public:
            // Holds a reference to the game server while it exists.
            CCommandStartNet(const std::string& serverName, irr::u16 gamePort, network::CCommandENetServer* gameServer,
                             ICommandStack* stack, irr::gui::IGUIElement* waitingNotice);
            ~CCommandStartNet() override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override;
            bool wantsEvents() override { return true; }

        private:
            network::CCommandENetServer* gameServer;
            ICommandStack* stack;
            irr::gui::IGUIElement* waitingNotice;
        };
    }
}
