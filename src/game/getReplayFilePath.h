#pragma once
#include <string>

namespace vostrel
{
    namespace command
    {
        // The replay file "replay.xml" in the per-user folder, joined with one separator.
        // Empty when there is no per-user folder: then no replay is written or read.
        std::string getReplayFilePath();
        // The same for a given folder ("" gives "").
        std::string joinReplayFilePath(const std::string& folder);
    }
}
