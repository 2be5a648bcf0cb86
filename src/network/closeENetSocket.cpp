/*
 * Shuts down both directions of an ENet socket, then destroys it.
 */
#include "network/closeENetSocket.h"

namespace vostrel
{
    namespace network
    {
        void closeENetSocket(ENetSocket& socket)
        {
            if (socket == ENET_SOCKET_NULL)
                return;
            enet_socket_shutdown(socket, ENET_SOCKET_SHUTDOWN_READ_WRITE);
            enet_socket_destroy(socket);
            // Resetting the caller's handle makes a repeated call harmless.
            socket = ENET_SOCKET_NULL;
        }
    }
}
