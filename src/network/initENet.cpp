/*
 * Starts ENet per user: a user's first successful call initialises the library, later calls only
 * raise that user's count, and a failure leaves the count as it was and is logged with the user's
 * name.
 */
#include "network/initENet.h"
#include <enet/enet.h>
#include "helpers/Log.h"
#include "network/SENetUserCount.h"

namespace vostrel
{
    namespace network
    {
        SENetUserCount& getENetUserCount(EENetUser user)
        {
            // One counter per user; slot 0 also serves any value outside the enum.
            static SENetUserCount counts[3];
            switch (user)
            {
            case EEU_DISCOVERY_CLIENT: return counts[1];
            case EEU_DISCOVERY_SERVER: return counts[2];
            default: return counts[0];
            }
        }

        bool initENet(EENetUser user)
        {
            SENetUserCount& users = getENetUserCount(user);
            std::lock_guard<std::mutex> guard(users.lock);
            // Short-circuit: enet_initialize runs only while this user's count is 0.
            if (users.count > 0 || enet_initialize() == 0)
            {
                ++users.count;
                return true;
            }
            switch (user)
            {
            case EEU_DISCOVERY_CLIENT:
                logMessage(L"CCommandDiscoveryClient: Error while initializing ENet!", irr::ELL_ERROR);
                break;
            case EEU_DISCOVERY_SERVER:
                logMessage(L"CCommandDiscoveryServer: Error while initializing ENet!", irr::ELL_ERROR);
                break;
            default: logMessage(L"Error while initializing ENet!", irr::ELL_ERROR); break;
            }
            return false;
        }
    }
}
