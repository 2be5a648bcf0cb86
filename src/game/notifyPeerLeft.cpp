/*
 * Walks the command chain both ways from the given command, the upper links first and then the
 * lower ones. It calls showPeerLeft on each link that is a game scene. The given command itself is
 * never checked.
 */
#include "game/notifyPeerLeft.h"
#include "command/ICommand.h"
#include "game/CCommandGameScene.h"

namespace vostrel
{
    namespace command
    {
        void notifyPeerLeft(ICommand* from)
        {
            if (from == nullptr)
                return;
            for (ICommand* c = from->getUpperCommand(); c != nullptr; c = c->getUpperCommand())
                if (auto* scene = dynamic_cast<CCommandGameScene*>(c))
                    scene->showPeerLeft();
            for (ICommand* c = from->getLowerCommand(); c != nullptr; c = c->getLowerCommand())
                if (auto* scene = dynamic_cast<CCommandGameScene*>(c))
                    scene->showPeerLeft();
        }
    }
}
