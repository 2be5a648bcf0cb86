#pragma once
#include "game/IPlayerInput.h"

namespace vostrel
{
    namespace command
    {
        // Role of a computer player: a player input that follows the board through every coin
        // the referee places.
        class IAiInput : public IPlayerInput
        {
        public:
            void onCoinDropped(irr::s8 player, irr::u8 column) override = 0;
        };
    }
}
