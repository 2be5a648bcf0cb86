#include "serializer/encodeUtf8.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace serializer
    {
        // The program has one UTF-8 codec, in the string helpers.
        std::string encodeUtf8(const std::wstring& text) { return toNarrowString(text); }
    }
}
