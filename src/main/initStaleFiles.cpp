/*
 * Deletes leftover temporary files next to the settings and replay files.
 */
#include "main/initStaleFiles.h"
#include "data/CDataHub.h"
#include "game/getReplayFilePath.h"
#include "helpers/removeStaleTemporaryFiles.h"

namespace vostrel
{
    void initStaleFiles(IMainClass*)
    {
        // An empty path is skipped; the program's start time is passed as the cut-off.
        for (const std::string& path : {data::CDataHub::getSettingsPath(), command::getReplayFilePath()})
            if (!path.empty())
                removeStaleTemporaryFiles(path, getProgramStartTime());
    }
}
