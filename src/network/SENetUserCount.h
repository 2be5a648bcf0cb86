#pragma once
#include <cstddef>
#include <mutex>
#include "network/initENet.h"

namespace vostrel
{
    namespace network
    {
        // Shared between initENet and deinitENet: one counter and one lock per user.
        struct SENetUserCount
        {
            std::mutex lock;
            std::size_t count = 0;
        };

        SENetUserCount& getENetUserCount(EENetUser user);
    }
}
