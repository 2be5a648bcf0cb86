#pragma once
#include <string>

namespace vostrel
{
    namespace audio
    {
        // Composes a log text around a file name; the name is widened byte by byte.
        std::wstring audioText(const wchar_t* before, const std::string& name, const wchar_t* after);
    }
}
