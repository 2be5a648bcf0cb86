#include <gtest/gtest.h>
#include "helpers/PlatformHelpers.h"

// File names of scene files relative to the working folder, worked out on the names alone: the
// engine's own helper asks the disk and turns "data/sounds/hit.ogg" (in the archive only) into "data".
TEST(RelativeFilename, WorksOnTheNamesAlone)
{
    const struct
    {
        const char* file;
        const char* directory;
        const char* relative;
    } rows[] = {
        {"data/sounds/hit.ogg", "/work/game", "data/sounds/hit.ogg"}, // archive-only names stay whole
        {"./data/sounds/../sounds/hit.ogg", "/work/game", "data/sounds/hit.ogg"},
        {"/work/game/data/sounds/hit.ogg", "/work/game", "data/sounds/hit.ogg"},
        {"/work/game/data/sounds/hit.ogg", "/work/game/", "data/sounds/hit.ogg"},
        {"/work/other/hit.ogg", "/work/game", "../other/hit.ogg"},
        {"/work/game/./data//hit.ogg", "/work/game", "data/hit.ogg"},
        {"../shared/hit.ogg", "/work/game", "../shared/hit.ogg"},
        {"/abs/hit.ogg", "", "/abs/hit.ogg"}, // no folder to be relative to
        {"", "/work/game", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(vostrel::makeRelativeFilename(row.file, row.directory), row.relative)
            << row.file << " in " << row.directory;
}
