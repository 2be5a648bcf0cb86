#pragma once
#include <string>
#include <irrTypes.h>

namespace vostrel
{
    namespace network
    {
        // One server found by the LAN discovery.
        struct SDiscoveredServer
        {
            std::string name;
            // IPv4 address in dotted decimal.
            std::string address;
            // The game (ENet) port the server announced.
            irr::u16 port = 0;
        };
    }
}
