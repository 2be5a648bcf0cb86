/*
 * Lists IPv4 broadcast targets: it walks getifaddrs, skips interfaces that are down, loopback or
 * cannot broadcast, derives each address from the interface address and mask, falls back to the
 * system's broadcast field, and keeps each result once.
 */
#include "network/findBroadcastAddresses.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace vostrel
{
    namespace network
    {
        std::vector<irr::u32> findBroadcastAddresses(std::string* why)
        {
            std::vector<irr::u32> found;
            struct ifaddrs* list = nullptr;
            // On failure there is no list to free, so the empty vector goes back at once.
            if (getifaddrs(&list) != 0)
            {
                if (why != nullptr)
                    *why = std::string("the interfaces could not be listed (") + std::strerror(errno) + ")";
                return found;
            }
            for (const struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
            {
                const unsigned int flags = entry->ifa_flags;
                if ((flags & IFF_UP) == 0 || (flags & IFF_BROADCAST) == 0 || (flags & IFF_LOOPBACK) != 0)
                    continue;
                if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                    continue;
                // Kept in network byte order, like the mask and the result; the bitwise work below
                // needs no conversion.
                const irr::u32 own = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
                irr::u32 address = 0;
                // The network's broadcast address from the address and its mask: an address set
                // without one ("ip addr add 10.0.0.2/24") has its own address in that field.
                if (entry->ifa_netmask != nullptr && entry->ifa_netmask->sa_family == AF_INET)
                {
                    const irr::u32 mask =
                        reinterpret_cast<const struct sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
                    // A /31 or /32 network has no broadcast address of its own.
                    if ((~ntohl(mask)) >= 3u)
                        address = own | ~mask;
                }
                // Reached only when the mask gave no address.
                if (address == 0 && entry->ifa_broadaddr != nullptr && entry->ifa_broadaddr->sa_family == AF_INET)
                {
                    const irr::u32 given =
                        reinterpret_cast<const struct sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr;
                    if (given != own)
                        address = given;
                }
                // 0.0.0.0 is no target; 255.255.255.255 is sent to anyway.
                if (address == 0 || address == 0xFFFFFFFFu)
                    continue;
                // Two interfaces on the same network yield one entry.
                if (std::find(found.begin(), found.end(), address) == found.end())
                    found.push_back(address);
            }
            // The results are plain copies, so they outlive the list.
            freeifaddrs(list);
            if (found.empty() && why != nullptr)
                *why = "no IPv4 interface that is up can broadcast";
            return found;
        }
    }
}
