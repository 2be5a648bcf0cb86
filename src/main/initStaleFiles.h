#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: removes the temporary files that writes of "setup.xml" and "replay.xml" left
    // in the per-user folder when an earlier run was killed during them.
    void initStaleFiles(IMainClass* main);
}
