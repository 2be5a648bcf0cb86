#pragma once

namespace vostrel
{
    namespace network
    {
        // The users of the ENet library. Each has its own start counter and lock, so each pair
        // of initENet / deinitENet calls is counted on its own.
        enum EENetUser
        {
            EEU_ENET_THREADS,
            EEU_DISCOVERY_CLIENT,
            EEU_DISCOVERY_SERVER
        };

        // Counted start of ENet for one user: true when the library is usable. A failure is
        // logged, so call it on the main thread only.
        bool initENet(EENetUser user = EEU_ENET_THREADS);
    }
}
