#pragma once
#include <string>

namespace vostrel
{
    // A random version-4 UUID in lower-case text (36 characters), from a 64-bit Mersenne Twister
    // of the calling thread.
    std::string generateUuid();
    std::wstring generateUuidW();
    std::string createUuid();
    std::wstring createUuidW();
}
