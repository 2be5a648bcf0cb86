#pragma once
#include <cstddef>
#include <irrTypes.h>

namespace vostrel
{
    namespace network
    {
        // Fixed properties of the ENet connections.
        struct SENetLimits
        {
            // Channels per connection; only channel 0 carries packets.
            static constexpr std::size_t ChannelCount = 2;
            static constexpr irr::u8 Channel = 0;
            // How long one service of a host waits for traffic, in milliseconds.
            static constexpr irr::u32 ServiceWaitMs = 5;
            // Largest packet sent or accepted. A record of the game is tens of bytes; anything
            // larger is refused by ENet itself on both sides.
            static constexpr std::size_t MaxPacketSize = 4096;
            // Largest amount of data one peer may have waiting in reassembly.
            static constexpr std::size_t MaxWaitingData = 64 * 1024;
            // The server's client limit when 0 is given.
            static constexpr std::size_t DefaultMaxClients = 32;
        };
    }
}
