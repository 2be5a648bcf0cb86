#pragma once
#include <cstddef>
#include <irrTypes.h>

namespace vostrel
{
    namespace command
    {
        // What the two machines of a network game must agree on.
        struct SNetworkGame
        {
            // The host's ENet game port.
            static constexpr irr::u16 GamePort = 46093;
            // The UDP port of the LAN discovery.
            static constexpr irr::u16 DiscoveryPort = 46094;
            // The game id of the discovery requests.
            static constexpr const char* GameId = "Drozzle";
            // The most ENet clients the host takes at once (only one of them plays).
            static constexpr std::size_t MaxClients = 32;
        };
    }
}
