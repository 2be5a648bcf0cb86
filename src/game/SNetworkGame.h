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
            // A client that has not registered this long after it was sent the start (or, once
            // the game has its opponent, after it connected) is disconnected. A real joiner
            // registers within a few frames of the start.
            static constexpr irr::u32 RegistrationTimeMs = 5000;
            // Slots the host keeps free for a joiner: when more than MaxClients - FreeSlots
            // clients are connected, the oldest that has not registered is disconnected.
            static constexpr std::size_t FreeSlots = 4;
        };
    }
}
