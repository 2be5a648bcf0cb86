#include "game/getReplayFilePath.h"
#include "helpers/PlatformHelpers.h"

namespace vostrel
{
    namespace command
    {
        std::string joinReplayFilePath(const std::string& folder)
        {
            if (folder.empty())
                return "";
            const char last = folder.back();
            if (last == '/' || last == '\\')
                return folder + "replay.xml";
            return folder + "/replay.xml";
        }

        std::string getReplayFilePath()
        {
            return joinReplayFilePath(getUserFolder());
        }
    }
}
