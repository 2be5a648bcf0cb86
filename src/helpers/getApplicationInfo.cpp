#include "helpers/getApplicationInfo.h"

namespace vostrel
{
    namespace
    {
        // A function-local static: usable from static initialisers of other translation units.
        SApplicationInfo& applicationInfo()
        {
            static SApplicationInfo info;
            return info;
        }
    }

    const SApplicationInfo& getApplicationInfo() { return applicationInfo(); }
    void setApplicationInfo(const SApplicationInfo& info) { applicationInfo() = info; }
}
