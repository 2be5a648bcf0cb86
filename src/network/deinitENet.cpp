/*
 * Releases one counted reference to ENet for one user; that user's last release shuts the library
 * down.
 */
#include "network/deinitENet.h"
#include <enet/enet.h>
#include "network/SENetUserCount.h"

namespace vostrel
{
    namespace network
    {
        void deinitENet(EENetUser user)
        {
            SENetUserCount& users = getENetUserCount(user);
            std::lock_guard<std::mutex> guard(users.lock);
            // An unmatched call at zero is ignored, so the counter never wraps.
            if (users.count == 0)
                return;
            --users.count;
            if (users.count == 0)
                enet_deinitialize();
        }
    }
}
