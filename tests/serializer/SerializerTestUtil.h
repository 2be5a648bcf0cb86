#pragma once
#include <cctype>
#include <cstring>
#include <string>
#include <vector>
#include <irrTypes.h>

namespace sertest
{
    inline std::vector<irr::u8> hex(const std::string& text)
    {
        std::vector<irr::u8> out;
        std::string digits;
        for (char c : text)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits.push_back(c);
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            out.push_back(static_cast<irr::u8>(std::stoul(digits.substr(i, 2), nullptr, 16)));
        return out;
    }

    inline std::string toHex(const irr::u8* p, size_t n)
    {
        static const char* d = "0123456789ABCDEF";
        std::string s;
        for (size_t i = 0; i < n; ++i)
        {
            if (i) s.push_back(' ');
            s.push_back(d[p[i] >> 4]);
            s.push_back(d[p[i] & 15]);
        }
        return s;
    }

    inline std::string toHex(const std::vector<irr::u8>& v) { return toHex(v.data(), v.size()); }
    inline std::string toHex(const std::string& s) { return toHex(reinterpret_cast<const irr::u8*>(s.data()), s.size()); }

    inline irr::u32 bits(float f) { irr::u32 b; std::memcpy(&b, &f, 4); return b; }
    inline irr::u64 bits(double f) { irr::u64 b; std::memcpy(&b, &f, 8); return b; }
    inline float f32FromBits(irr::u32 b) { float f; std::memcpy(&f, &b, 4); return f; }
    inline double f64FromBits(irr::u64 b) { double f; std::memcpy(&f, &b, 8); return f; }
}
