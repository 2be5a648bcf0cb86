#pragma once

namespace vostrel
{
    class IMainClass;

    // Set-up step: scene files may hold audio nodes and physics audio nodes.
    void initAudioNodes(IMainClass* main);
}
