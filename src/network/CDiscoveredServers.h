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
        //   - at most MaxServers in all;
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
                EA_KNOWN, // this address and game port are listed already
                EA_LIST_FULL,
                EA_ENDPOINT_FULL, // the answering socket has listed its share
                EA_ADDRESS_FULL // the answering address has listed its share
            };

            // The discovery port: where the discovery servers answer from.
            explicit CDiscoveredServers(irr::u16 newDiscoveryPort) : discoveryPort(newDiscoveryPort) {}

            // Decides on an answer from the address (network byte order) and UDP port for a
            // game port; a new server is remembered.
            EAdmission admit(irr::u32 address, irr::u16 sourcePort, irr::u16 gamePort);
            std::size_t size() const { return servers.size(); }

        private:
            struct SServer
            {
                irr::u32 address;
                irr::u16 sourcePort;
                irr::u16 gamePort;
            };

            irr::u16 discoveryPort;
            std::vector<SServer> servers;
        };
    }
}
