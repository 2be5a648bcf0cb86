/*
 * Decides, one answer at a time, whether a discovery reply adds a row to a capped list kept oldest
 * first. admit counts the existing rows of the answering address in a single pass. It then reports
 * a known server, replaces a row when the list is full, refuses on the endpoint or address share,
 * or appends. rowToGiveUp picks the row to replace, using countOf to find the address with the
 * most rows.
 */
#include "network/CDiscoveredServers.h"

namespace vostrel
{
    namespace network
    {
        CDiscoveredServers::EAdmission CDiscoveredServers::admit(irr::u32 address, irr::u16 sourcePort,
                                                                 irr::u16 gamePort, SGivenUp* givenUp)
        {
            std::size_t fromEndpoint = 0, fromAddress = 0, fromOtherPorts = 0;
            for (const SServer& server : servers)
            {
                if (server.address != address)
                    continue;
                // A known (address, game port) returns before the full-list check, so a repeated
                // answer is reported as known and never as list full. The counts that follow
                // therefore cover only the address's other game ports.
                if (server.gamePort == gamePort)
                    return EA_KNOWN;
                ++fromAddress;
                if (server.sourcePort == sourcePort)
                    ++fromEndpoint;
                if (server.sourcePort != discoveryPort)
                    ++fromOtherPorts;
            }
            // In a full list the share checks below are skipped. That is harmless, because a
            // replacement only happens when fromAddress is 0, and then every count is 0.
            if (servers.size() >= MaxServers)
            {
                // Only an address without a row may take one of another's.
                const std::size_t row = fromAddress == 0 ? rowToGiveUp() : servers.size();
                if (row >= servers.size())
                    return EA_LIST_FULL;
                if (givenUp != nullptr)
                {
                    givenUp->address = servers[row].address;
                    givenUp->gamePort = servers[row].gamePort;
                }
                // Erasing and then appending keeps the rows oldest first, with the newcomer last.
                servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(row));
                servers.push_back(SServer{address, sourcePort, gamePort});
                return EA_REPLACING;
            }
            // The endpoint check comes first, so it decides the reason given. For example, with 4
            // rows from source port 5000, a fifth answer from that port is refused as
            // ENDPOINT_FULL.
            if (fromEndpoint >= MaxServersPerEndpoint)
                return EA_ENDPOINT_FULL;
            // Example: an address has 4 rows from two other ports. A new answer from a third other
            // port meets fromOtherPorts 4 >= 8 - 4 and is refused, while one from the discovery
            // port passes as long as the address holds fewer than 8 rows.
            if (fromAddress >= MaxServersPerAddress ||
                (sourcePort != discoveryPort && fromOtherPorts >= MaxServersPerAddress - MaxServersPerEndpoint))
                return EA_ADDRESS_FULL;
            servers.push_back(SServer{address, sourcePort, gamePort});
            return EA_NEW;
        }

        std::size_t CDiscoveredServers::countOf(irr::u32 address) const
        {
            std::size_t count = 0;
            for (const SServer& server : servers)
                count += server.address == address ? 1 : 0;
            return count;
        }

        bool CDiscoveredServers::lists(irr::u32 address, irr::u16 gamePort) const
        {
            for (const SServer& server : servers)
                if (server.address == address && server.gamePort == gamePort)
                    return true;
            return false;
        }

        std::size_t CDiscoveredServers::rowToGiveUp() const
        {
            // The rows are oldest first, so the first row of an address is its oldest, and of the
            // addresses with the most rows the first one met has the oldest of their rows.
            std::size_t most = 1, row = servers.size();
            for (std::size_t i = 0; i < servers.size(); ++i)
            {
                const std::size_t count = countOf(servers[i].address);
                if (count > most)
                {
                    most = count;
                    row = i;
                }
            }
            return row;
        }
    }
}
