#pragma once
#include <cstddef>
#include <vector>
#include <irrTypes.h>

namespace vostrel
{
    namespace network
    {
        // Which discovery answers become servers of the list: each (answering address, game
        // port) once, within limits that keep one machine's answers from hiding another's.
        //   - at most MaxServers in all. While fewer than MaxServers addresses answer, every
        //     answering address keeps at least one row: when the list is full, the first answer
        //     from an address that holds no row takes the place of the oldest row of the address
        //     that holds the most (of several such, the one whose oldest row is the oldest). An
        //     answer from an address already listed never pushes out another row;
        //   - at most MaxServersPerEndpoint from one answering socket (address and UDP port): a
        //     discovery server answers for one game, a few hosts on one machine share the
        //     discovery port;
        //   - at most MaxServersPerAddress from one address (its fair share of the list), of
        //     which the answers from ports other than the discovery port, where no discovery
        //     server answers from, take at most MaxServersPerAddress - MaxServersPerEndpoint:
        //     another program on a host's machine cannot use up the rows of the host's own
        //     discovery socket, whatever it sends.
        // Pure: the discovery client thread feeds it the answers in the order it takes them.
        class CDiscoveredServers
        {
        public:
            static constexpr std::size_t MaxServers = 64;
            static constexpr std::size_t MaxServersPerEndpoint = 4;
            static constexpr std::size_t MaxServersPerAddress = 8;

            enum EAdmission
            {
                EA_NEW, // a new server: listed now
                EA_REPLACING, // a new server from a new address: listed in place of the row given up
                EA_KNOWN, // this address and game port are listed already
                EA_LIST_FULL,
                EA_ENDPOINT_FULL, // the answering socket has listed its share
                EA_ADDRESS_FULL // the answering address has listed its share
            };

            // A row given up for a new address's: the address (network byte order) and game port.
            struct SGivenUp
            {
                irr::u32 address = 0;
                irr::u16 gamePort = 0;
            };

            // The discovery port: where the discovery servers answer from.
            explicit CDiscoveredServers(irr::u16 newDiscoveryPort) : discoveryPort(newDiscoveryPort) {}

            // Decides on an answer from the address (network byte order) and UDP port for a
            // game port; a new server is remembered. For EA_REPLACING, `givenUp` (when given)
            // says which row left the list.
            EAdmission admit(irr::u32 address, irr::u16 sourcePort, irr::u16 gamePort, SGivenUp* givenUp = nullptr);
            std::size_t size() const { return servers.size(); }
            // Rows of the address (network byte order).
            std::size_t countOf(irr::u32 address) const;
            // Whether the address and game port are listed.
            bool lists(irr::u32 address, irr::u16 gamePort) const;

        private:
            struct SServer
            {
                irr::u32 address;
                irr::u16 sourcePort;
                irr::u16 gamePort;
            };

            // The index of the row a new address takes the place of in a full list; none (the
            // list's size) when every address holds one row only.
            std::size_t rowToGiveUp() const;

            irr::u16 discoveryPort;
            // Oldest first.
            std::vector<SServer> servers;
        };
    }
}
