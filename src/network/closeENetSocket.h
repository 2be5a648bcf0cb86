#pragma once
#include <enet/enet.h>

namespace vostrel
{
    namespace network
    {
        // Shuts down and destroys socket, then sets it to ENET_SOCKET_NULL; nothing for a socket
        // that is ENET_SOCKET_NULL already.
        void closeENetSocket(ENetSocket& socket);
    }
}
