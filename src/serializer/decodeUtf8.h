#pragma once
#include <cstddef>
#include <string>
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        // UTF-8 to wide text, one wchar_t per code point. Never fails and never reads past
        // length: every byte that does not start a well-formed sequence (bad lead byte, missing
        // or malformed continuation byte, overlong form, encoded surrogate, value above
        // U+10FFFF) becomes U+FFFD and only that one byte is consumed.
        std::wstring decodeUtf8(const irr::u8* data, size_t length);
    }
}
