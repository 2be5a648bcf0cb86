#pragma once
#include <enet/enet.h>
#include <irrTypes.h>
#include "network/initENet.h"

namespace vostrel
{
    namespace network
    {
        // The UDP socket of a discovery thread, with its counted start of ENet: non-blocking;
        // the search's can broadcast, the listener's is bound (shared with other listeners) to
        // the discovery port on every address, and a bind failure is logged. Made on the main
        // thread (a failure is logged); closed, and ENet stopped, when it goes.
        class CDiscoverySocket
        {
        public:
            enum EPurpose
            {
                EP_SEARCH, // the client's: sends broadcasts, takes the answers
                EP_LISTEN // the server's: takes the requests on the discovery port
            };

            CDiscoverySocket(EPurpose newPurpose, irr::u16 discoveryPort);
            ~CDiscoverySocket();
            CDiscoverySocket(const CDiscoverySocket&) = delete;
            CDiscoverySocket& operator=(const CDiscoverySocket&) = delete;

            // ENET_SOCKET_NULL when none could be made.
            ENetSocket get() const { return socket; }
            bool isOpen() const { return socket != ENET_SOCKET_NULL; }
            // The listener's: whether it is bound to the discovery port.
            bool isBound() const { return bound; }

        private:
            EENetUser user;
            bool enetInitialised;
            ENetSocket socket;
            bool bound;
        };
    }
}
