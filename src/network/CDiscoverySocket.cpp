/*
 * Creates a discovery UDP socket on the main thread, under a counted ENet start for its user. A
 * search socket is set to broadcast and non-blocking. A listening socket is set to non-blocking
 * and address reuse, then bound to the discovery port on every address. Any failure returns early,
 * leaving the socket null or unbound for callers to check.
 */
#include "network/CDiscoverySocket.h"
#include "helpers/Log.h"
#include "network/closeENetSocket.h"
#include "network/deinitENet.h"

namespace vostrel
{
    namespace network
    {
        CDiscoverySocket::CDiscoverySocket(EPurpose newPurpose, irr::u16 discoveryPort)
            : user(newPurpose == EP_SEARCH ? EEU_DISCOVERY_CLIENT : EEU_DISCOVERY_SERVER), enetInitialised(false),
              socket(ENET_SOCKET_NULL), bound(false)
        {
            enetInitialised = initENet(user);
            if (!enetInitialised)
                return;
            socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
            if (socket == ENET_SOCKET_NULL)
                return;
            if (newPurpose == EP_SEARCH)
            {
                enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
                enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
                return;
            }
            enet_socket_set_option(socket, ENET_SOCKOPT_REUSEADDR, 1);
            enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
            ENetAddress address;
            address.host = ENET_HOST_ANY;
            address.port = discoveryPort;
            bound = enet_socket_bind(socket, &address) == 0;
            if (!bound)
                logMessage(L"CCommandDiscoveryServer: Failed to bind discovery server socket.", irr::ELL_ERROR);
        }

        CDiscoverySocket::~CDiscoverySocket()
        {
            closeENetSocket(socket);
            // ENet is stopped only when this object's start succeeded, which keeps the per-user
            // count balanced.
            if (enetInitialised)
                deinitENet(user);
        }
    }
}
