#include "serializer/decodeUtf8.h"

namespace vostrel
{
    namespace serializer
    {
        namespace
        {
            inline bool isContinuation(irr::u8 b) { return (b & 0xC0) == 0x80; }
        }

        std::wstring decodeUtf8(const irr::u8* data, size_t length)
        {
            std::wstring out;
            if (!data)
                return out;
            out.reserve(length);
            size_t pos = 0;
            while (pos < length)
            {
                const irr::u8 b = data[pos];
                const size_t left = length - pos; // bytes from pos to the end, at least 1
                unsigned long c = 0;
                size_t used = 0;
                if (b < 0x80)
                {
                    c = b;
                    used = 1;
                }
                else if ((b & 0xE0) == 0xC0 && left >= 2 && isContinuation(data[pos + 1]))
                {
                    c = ((b & 0x1Ful) << 6) | (data[pos + 1] & 0x3Ful);
                    if (c >= 0x80)
                        used = 2;
                }
                else if ((b & 0xF0) == 0xE0 && left >= 3 && isContinuation(data[pos + 1]) &&
                         isContinuation(data[pos + 2]))
                {
                    c = ((b & 0x0Ful) << 12) | ((data[pos + 1] & 0x3Ful) << 6) | (data[pos + 2] & 0x3Ful);
                    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
                        used = 3;
                }
                else if ((b & 0xF8) == 0xF0 && left >= 4 && isContinuation(data[pos + 1]) &&
                         isContinuation(data[pos + 2]) && isContinuation(data[pos + 3]))
                {
                    c = ((b & 0x07ul) << 18) | ((data[pos + 1] & 0x3Ful) << 12) | ((data[pos + 2] & 0x3Ful) << 6) |
                        (data[pos + 3] & 0x3Ful);
                    if (c >= 0x10000 && c <= 0x10FFFF)
                        used = 4;
                }

                if (used == 0)
                {
                    out.push_back(static_cast<wchar_t>(0xFFFD));
                    pos += 1;
                }
                else
                {
                    out.push_back(static_cast<wchar_t>(c));
                    pos += used;
                }
            }
            return out;
        }
    }
}
