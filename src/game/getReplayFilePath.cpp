#include "game/getReplayFilePath.h"
#include "helpers/PlatformHelpers.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            const char* const replayFileName = "replay.xml";
        }

        std::string joinReplayFilePath(const std::string& folder) { return joinFilePath(folder, replayFileName); }

        std::string getReplayFilePath() { return getUserFilePath(replayFileName); }
    }
}
