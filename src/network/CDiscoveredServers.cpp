#include "network/CDiscoveredServers.h"

namespace vostrel
{
    namespace network
    {
        CDiscoveredServers::EAdmission CDiscoveredServers::admit(irr::u32 address, irr::u16 sourcePort,
                                                                 irr::u16 gamePort)
        {
            std::size_t fromEndpoint = 0, fromAddress = 0, fromOtherPorts = 0;
            for (const SServer& server : servers)
            {
                if (server.address != address)
                    continue;
                if (server.gamePort == gamePort)
                    return EA_KNOWN;
                ++fromAddress;
                if (server.sourcePort == sourcePort)
                    ++fromEndpoint;
                if (server.sourcePort != discoveryPort)
                    ++fromOtherPorts;
            }
            if (servers.size() >= MaxServers)
                return EA_LIST_FULL;
            if (fromEndpoint >= MaxServersPerEndpoint)
                return EA_ENDPOINT_FULL;
            if (fromAddress >= MaxServersPerAddress ||
                (sourcePort != discoveryPort && fromOtherPorts >= MaxServersPerAddress - MaxServersPerEndpoint))
                return EA_ADDRESS_FULL;
            servers.push_back(SServer{address, sourcePort, gamePort});
            return EA_NEW;
        }
    }
}
