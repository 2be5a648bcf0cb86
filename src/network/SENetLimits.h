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
            // Largest record sent or taken. A record of the game is tens of bytes; a larger one
            // is never sent, and one received is dropped (counted) by the command.
            static constexpr std::size_t MaxRecordSize = 4096;
            // ENet's own packet limit, well above the record cap: a packet ENet refuses stalls
            // the sender's reliable channel and, seconds later, drops the whole connection, so
            // an oversized record must arrive and be dropped by our code instead.
            static constexpr std::size_t MaxPacketSize = 64 * 1024;
            // Largest amount of data one peer may have waiting in reassembly.
            static constexpr std::size_t MaxWaitingData = 256 * 1024;
            // ENet's peer time-out (enet_peer_timeout): a peer that acknowledges nothing is
            // dropped once its retransmissions have backed off TimeoutLimit times the round
            // trip and TimeoutMinimumMs have passed, or after TimeoutMaximumMs in any case.
            // ENet's own minimum of 5 s ends a game after a cut of about 3 s, because the
            // retransmissions back off (doubling) past it; 15 s lets a connection come back
            // after a loss of several seconds (up to about 10 s).
            static constexpr irr::u32 TimeoutLimit = 32;
            static constexpr irr::u32 TimeoutMinimumMs = 15000;
            static constexpr irr::u32 TimeoutMaximumMs = 30000;
            // A connection that has not completed (its handshake unanswered, or held by ENet in any
            // state but connected) this long is let go: a peer that resets its side during the
            // handshake would otherwise keep a slot until ENet's own time-out, 5 to 30 s later.
            // A genuine handshake takes one round trip.
            static constexpr irr::u32 HalfOpenLimitMs = 2000;
            // Half-open connections one address may hold: beyond that, its oldest go at once, so
            // a peer that connects and resets in a loop holds a few slots and joiners from other
            // addresses never meet it.
            static constexpr std::size_t HalfOpenPerAddress = 4;
            // Slots of the server host kept free for new connections: when fewer are free (many
            // addresses at once), the oldest connections that have not completed for
            // HandshakeGraceMs go at once (a younger one may be a joiner in the middle of its
            // handshake, which takes a round trip).
            static constexpr std::size_t FreePeerSlots = 4;
            static constexpr irr::u32 HandshakeGraceMs = 250;
            // The server's client limit when 0 is given.
            static constexpr std::size_t DefaultMaxClients = 32;
        };
    }
}
