/*
 * Produces random UUID text from a 64-bit Mersenne Twister that each thread keeps for itself. A
 * thread's engine is made and seeded once, on that thread's first call, from the random device or,
 * if the device throws, from the clock and the thread id. generateUuid draws two 64-bit values,
 * stamps the version and variant bits into them and prints them in the 8-4-4-4-12 layout. The wide
 * and create names all end in generateUuid.
 */
#include "helpers/UuidHelpers.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        std::uint64_t seedValue()
        {
            // The random device may be unavailable; the time and the thread then seed the engine.
            try
            {
                std::random_device device;
                // Each draw is cut to 32 bits, so two draws are combined to fill the 64-bit seed.
                const std::uint64_t high = static_cast<std::uint32_t>(device());
                const std::uint64_t low = static_cast<std::uint32_t>(device());
                return (high << 32) | low;
            }
            catch (...)
            {
                const std::uint64_t now =
                    static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
                return now ^
                       (static_cast<std::uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id())) << 1);
            }
        }

        std::mt19937_64& threadEngine()
        {
            // thread_local gives each thread its own engine and sequence, so no lock is needed; it
            // is seeded on the thread's first call.
            thread_local std::mt19937_64 engine(seedValue());
            return engine;
        }
    }

    std::string generateUuid()
    {
        std::mt19937_64& engine = threadEngine();
        std::uint64_t a = engine();
        std::uint64_t b = engine();
        // Forces bits 12 to 15 to 0x4, so the third group always starts with 4.
        a = (a & ~static_cast<std::uint64_t>(0xF000)) | 0x4000;
        // Clears the top two bits and then sets the highest, so the fourth group starts with 8, 9,
        // a or b.
        b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
        char text[40];
        // 8+4+4+4+12 hex digits and four dashes give 36 characters, which fit the 40-byte buffer
        // with the terminating null.
        std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%012llx", static_cast<unsigned>(a >> 32),
                      static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                      static_cast<unsigned>(b >> 56), static_cast<unsigned>((b >> 48) & 0xFF),
                      static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
        return text;
    }

    std::wstring generateUuidW() { return toWideString(generateUuid()); }
    std::string createUuid() { return generateUuid(); }
    std::wstring createUuidW() { return generateUuidW(); }
}
