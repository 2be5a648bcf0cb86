#pragma once

namespace vostrel
{
    namespace command
    {
        class ICommand;

        // Tells every game scene in the chain of the given command (above and below it) that
        // the other machine has left (see CCommandGameScene::showPeerLeft).
        void notifyPeerLeft(ICommand* from);
    }
}
