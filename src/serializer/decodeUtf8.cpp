#include "serializer/decodeUtf8.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace serializer
    {
        // The program has one UTF-8 codec, in the string helpers.
        std::wstring decodeUtf8(const irr::u8* data, size_t length)
        {
            return toWideString(reinterpret_cast<const char*>(data), length);
        }
    }
}
