#pragma once
#include <irrTypes.h>

namespace testsupport
{
    // The first loopback port of each test file that opens ENet hosts. Every test of a file adds
    // its own small offset, and the bases lie far enough apart that no two files share a port,
    // so tests may run side by side.
    constexpr irr::u16 ENetTestPortBase = 47310;
    constexpr irr::u16 NetworkGameTestPortBase = 47420;
    constexpr irr::u16 HostilePeerTestPortBase = 47440;
    constexpr irr::u16 HalfOpenTestPortBase = 47620;
}
