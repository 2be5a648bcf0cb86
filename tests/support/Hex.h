/*
 * Converts between byte vectors and spaced upper-case hexadecimal text, for writing and printing
 * test packets.
 */
#pragma once
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>
#include <irrTypes.h>

namespace testsupport
{
    // "6D 73 67 00" (any non-hex characters skipped) to bytes.
    inline std::vector<irr::u8> hex(const std::string& text)
    {
        std::vector<irr::u8> out;
        std::string digits;
        for (char c : text)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits.push_back(c);
        // Digits are paired from the first one; an odd trailing digit is dropped, so "6D 7" gives
        // the single byte 0x6D.
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
            out.push_back(static_cast<irr::u8>(std::stoul(digits.substr(i, 2), nullptr, 16)));
        return out;
    }

    // Bytes as "6D 73 67 00".
    inline std::string toHex(const irr::u8* p, std::size_t n)
    {
        static const char* d = "0123456789ABCDEF";
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
        {
            if (i)
                s.push_back(' ');
            // High nibble first: byte 0x6D gives '6' then 'D'.
            s.push_back(d[p[i] >> 4]);
            s.push_back(d[p[i] & 15]);
        }
        return s;
    }

    inline std::string toHex(const std::vector<irr::u8>& v) { return toHex(v.data(), v.size()); }
    inline std::string toHex(const std::string& s)
    {
        return toHex(reinterpret_cast<const irr::u8*>(s.data()), s.size());
    }
}
