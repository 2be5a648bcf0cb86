#include "serializer/encodeUtf8.h"

namespace vostrel
{
    namespace serializer
    {
        std::string encodeUtf8(const std::wstring& text)
        {
            std::string out;
            out.reserve(text.size());
            const size_t n = text.size();
            for (size_t i = 0; i < n; ++i)
            {
                unsigned long c = static_cast<unsigned long>(static_cast<wchar_t>(text[i])) & 0xFFFFFFFFul;
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n)
                {
                    const unsigned long w = static_cast<unsigned long>(text[i + 1]) & 0xFFFFFFFFul;
                    if (w >= 0xDC00 && w <= 0xDFFF)
                    {
                        c = (((c - 0xD800) << 10) | (w - 0xDC00)) + 0x10000;
                        ++i;
                    }
                }
                if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                    c = 0xFFFD;

                if (c < 0x80)
                {
                    out.push_back(static_cast<char>(c));
                }
                else if (c < 0x800)
                {
                    out.push_back(static_cast<char>(0xC0 | ((c >> 6) & 0x1F)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                }
                else if (c <= 0xFFFF)
                {
                    out.push_back(static_cast<char>(0xE0 | ((c >> 12) & 0x0F)));
                    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                }
                else
                {
                    out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
                    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                }
            }
            return out;
        }
    }
}
