#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>

namespace vostrel
{
    namespace network
    {
        // The broadcast addresses (IPv4, in network byte order as ENet keeps them) of the
        // interfaces that are up and can broadcast (the address with every host bit set, from
        // its network mask), each once, in the order the system lists
        // them; loopback has none. Empty when the system lists no such interface, and then
        // `why` (when given) says why.
        std::vector<irr::u32> findBroadcastAddresses(std::string* why = nullptr);
    }
}
