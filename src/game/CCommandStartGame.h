#pragma once
#include "game/IStartGame.h"

namespace vostrel
{
    namespace command
    {
        // Opens a game: pushed on top of the game's other commands, its first step sends the start
        // down (each player input registers as it passes, the referee makes player 1 active last)
        // and it is finished, so the stack drops it after that frame.
        class CCommandStartGame : public IStartGame
        {
        public:
            CCommandStartGame();
            ~CCommandStartGame() override;

            void step() override;
            bool isFinished() override;

        private:
            bool finished;
        };
    }
}
