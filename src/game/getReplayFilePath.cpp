/*
 * Builds the path of the replay file from one fixed file name, either in a given folder or in the
 * per-user folder.
 */
#include "game/getReplayFilePath.h"
#include "helpers/PlatformHelpers.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            const char* const ReplayFileName = "replay.xml";
        }

        std::string joinReplayFilePath(const std::string& folder) { return joinFilePath(folder, ReplayFileName); }

        std::string getReplayFilePath() { return getUserFilePath(ReplayFileName); }
    }
}
