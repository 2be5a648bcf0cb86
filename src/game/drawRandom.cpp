#include "game/drawRandom.h"
#include <cstdlib>
#include <utility>

namespace vostrel
{
    namespace command
    {
        namespace
        {
            std::function<int()>& randomSource()
            {
                static std::function<int()> source;
                return source;
            }
        }

        int drawRandom()
        {
            const std::function<int()>& source = randomSource();
            const int value = source ? source() : std::rand();
            // The C library of this platform draws up to 2^31 - 1; the player works with 15 bits.
            return value & 0x7FFF;
        }

        void setRandomSource(std::function<int()> source) { randomSource() = std::move(source); }
    }
}
