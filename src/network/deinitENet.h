#pragma once
#include "network/initENet.h"

namespace vostrel
{
    namespace network
    {
        // Counted stop of ENet: the user's last reference shuts the library down. Call it once
        // for every initENet of the same user that returned true.
        void deinitENet(EENetUser user = EEU_ENET_THREADS);
    }
}
