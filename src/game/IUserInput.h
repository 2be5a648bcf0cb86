#pragma once
#include "game/IPlayerInput.h"

namespace vostrel
{
    namespace command
    {
        // Role of a person at this machine: a player input that does not follow the board (the
        // scene shows it).
        class IUserInput : public IPlayerInput
        {};
    }
}
