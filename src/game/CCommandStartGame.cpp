/*
 * Sends the game's start on the first step and then reports itself finished; every later step
 * returns at once, so the start is sent only once.
 */
#include "game/CCommandStartGame.h"
#include "helpers/Log.h"

namespace vostrel
{
    namespace command
    {
        CCommandStartGame::CCommandStartGame() : finished(false) {}

        CCommandStartGame::~CCommandStartGame() { logMessage(L"CCommandStartGame: destructor", irr::ELL_INFORMATION); }

        void CCommandStartGame::step()
        {
            if (finished)
                return;
            sendStartGame();
            finished = true;
        }

        bool CCommandStartGame::isFinished() { return finished; }
    }
}
