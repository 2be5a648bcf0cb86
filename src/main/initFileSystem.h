#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: mounts the data archive (getDataArchiveName) in the engine's file system,
    // paths kept, case ignored.
    void initFileSystem(IMainClass* main);
}
