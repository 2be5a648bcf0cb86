#pragma once
#include <string>

namespace vostrel
{
    namespace serializer
    {
        // Wide text (one wchar_t per code point) to UTF-8. A surrogate pair that appears in the
        // text is joined into its code point; a lone surrogate and any value above U+10FFFF are
        // not characters and are written as U+FFFD.
        std::string encodeUtf8(const std::wstring& text);
    }
}
