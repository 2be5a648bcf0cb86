#pragma once
#include <functional>

namespace vostrel
{
    namespace command
    {
        // The computer player's pseudo-random numbers, 0 to 32767. By default the C library's rand(),
        // never seeded, so every run of the program draws the same sequence.
        int drawRandom();

        // Replaces the source of drawRandom (tests hand in a fixed sequence); an empty function
        // brings back the C library's rand(). Values outside 0 to 32767 are cut to their low 15 bits.
        void setRandomSource(std::function<int()> source);
    }
}
