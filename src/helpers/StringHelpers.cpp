/*
 * Text conversions and small string utilities: UTF-8 to wide text and back, with a replacement
 * character for bad input, splitting, trimming, sorting, splitting paths on either slash, escaping
 * and percent-encoding, shortening text to a pixel width with a font, formatting a lap count or a
 * time, and naming key codes. Every function here is free and keeps no state between calls.
 * escapeText and unescapeText undo each other for text without NULs, and urlDecode reads back what
 * urlEncode writes.
 */
#include "helpers/StringHelpers.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <IGUIFont.h>

namespace vostrel
{
    namespace
    {
        // Continuation bytes have the bit pattern 10xxxxxx.
        inline bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
    }

    // Decodes exactly length bytes, NULs included, since the length and not a terminator bounds
    // the loop. A sequence must be complete, in its shortest form and a valid scalar value.
    // Otherwise one U+FFFD is emitted and only the lead byte is consumed, so decoding picks up
    // again at the next byte. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    std::wstring toWideString(const char* data, std::size_t length)
    {
        std::wstring out;
        if (data == nullptr)
            return out;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
        out.reserve(length);
        std::size_t pos = 0;
        while (pos < length)
        {
            const unsigned char b = bytes[pos];
            const std::size_t left = length - pos; // bytes from pos to the end, at least 1
            unsigned long c = 0;
            std::size_t used = 0;
            if (b < 0x80)
            {
                c = b;
                used = 1;
            }
            else if ((b & 0xE0) == 0xC0 && left >= 2 && isUtf8Continuation(bytes[pos + 1]))
            {
                c = ((b & 0x1Ful) << 6) | (bytes[pos + 1] & 0x3Ful);
                // The lower bounds here and below reject overlong forms: C0 80 decodes to 0, fails
                // c >= 0x80, and yields two U+FFFD, one for each byte.
                if (c >= 0x80)
                    used = 2;
            }
            else if ((b & 0xF0) == 0xE0 && left >= 3 && isUtf8Continuation(bytes[pos + 1]) &&
                     isUtf8Continuation(bytes[pos + 2]))
            {
                c = ((b & 0x0Ful) << 12) | ((bytes[pos + 1] & 0x3Ful) << 6) | (bytes[pos + 2] & 0x3Ful);
                // Three-byte values from D800 to DFFF are surrogate halves, not characters, and
                // are rejected like overlong forms.
                if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
                    used = 3;
            }
            else if ((b & 0xF8) == 0xF0 && left >= 4 && isUtf8Continuation(bytes[pos + 1]) &&
                     isUtf8Continuation(bytes[pos + 2]) && isUtf8Continuation(bytes[pos + 3]))
            {
                c = ((b & 0x07ul) << 18) | ((bytes[pos + 1] & 0x3Ful) << 12) | ((bytes[pos + 2] & 0x3Ful) << 6) |
                    (bytes[pos + 3] & 0x3Ful);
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

    std::wstring toWideString(const std::string& text) { return toWideString(text.data(), text.size()); }

    // Encodes each wide character as UTF-8. A high surrogate followed by a low one is first joined
    // into one code point, so 16-bit and 32-bit wide strings encode alike. Lone surrogates and
    // values above 0x10FFFF become U+FFFD, written as EF BF BD.
    std::string toNarrowString(const std::wstring& text)
    {
        std::string out;
        out.reserve(text.size());
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // The mask limits the value to 32 bits where unsigned long is wider, so a negative
            // wchar_t ends up above 0x10FFFF and is replaced.
            unsigned long c = static_cast<unsigned long>(text[i]) & 0xFFFFFFFFul;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n)
            {
                const unsigned long w = static_cast<unsigned long>(text[i + 1]) & 0xFFFFFFFFul;
                if (w >= 0xDC00 && w <= 0xDFFF)
                {
                    // Example: D83D DE00 gives ((0x3D << 10) | 0x200) + 0x10000 = 0x1F600, written
                    // below as F0 9F 98 80.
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

    namespace
    {
        // text is taken by value and consumed from the front. An empty text gives no pieces and a
        // trailing separator adds no empty last piece, but leading or doubled separators do give
        // empty pieces: ",a,,b," splits into "", "a", "", "b".
        template <typename S, typename C>
        std::vector<S> splitAny(S text, C separator)
        {
            std::vector<S> pieces;
            while (!text.empty())
            {
                const typename S::size_type at = text.find(separator);
                if (at == S::npos)
                {
                    pieces.push_back(text);
                    break;
                }
                pieces.push_back(text.substr(0, at));
                text.erase(0, at + 1);
            }
            return pieces;
        }

        // The last backslash is preferred over any slash, even a later one: in "a\b/c" the
        // backslash is chosen, giving the file name "b/c" and the folder "a".
        template <typename S, typename C>
        typename S::size_type separatorPosition(const S& path, C backslash, C slash)
        {
            typename S::size_type at = path.rfind(backslash);
            if (at == S::npos)
                at = path.rfind(slash);
            return at;
        }
    }

    std::vector<std::string> splitString(std::string text, char separator)
    {
        return splitAny(std::move(text), separator);
    }

    std::vector<std::wstring> splitWideString(std::wstring text, wchar_t separator)
    {
        return splitAny(std::move(text), separator);
    }

    std::string trimSpaces(const std::string& text)
    {
        std::string::size_type first = 0;
        std::string::size_type last = text.size();
        // The cast to unsigned char keeps bytes above 0x7F from reaching isspace as negative
        // values, which it does not accept. Text made only of spaces gives an empty string.
        while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
            ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
            --last;
        return text.substr(first, last - first);
    }

    // std::sort compares code unit by code unit, so upper-case letters sort before lower-case ones
    // and the order ignores the locale.
    void sortStrings(std::vector<std::string>& strings) { std::sort(strings.begin(), strings.end()); }
    void sortWideStrings(std::vector<std::wstring>& strings) { std::sort(strings.begin(), strings.end()); }

    std::string getFileNamePart(const std::string& path)
    {
        const auto at = separatorPosition(path, '\\', '/');
        return at == std::string::npos ? path : path.substr(at + 1);
    }

    // Without a separator the whole path is returned, just as getFileNamePart returns it;
    // "dir/file" gives "dir".
    std::string getFolderPart(const std::string& path)
    {
        const auto at = separatorPosition(path, '\\', '/');
        return at == std::string::npos ? path : path.substr(0, at);
    }

    std::wstring getFileNamePartW(const std::wstring& path)
    {
        const auto at = separatorPosition(path, L'\\', L'/');
        return at == std::wstring::npos ? path : path.substr(at + 1);
    }

    std::wstring getFolderPartW(const std::wstring& path)
    {
        const auto at = separatorPosition(path, L'\\', L'/');
        return at == std::wstring::npos ? path : path.substr(0, at);
    }

    // Only the first occurrence is replaced. With an empty what, find returns 0, so with is
    // inserted at the front.
    std::wstring replaceFirst(const std::wstring& text, const std::wstring& what, const std::wstring& with)
    {
        const std::wstring::size_type at = text.find(what);
        if (at == std::wstring::npos)
            return text;
        std::wstring result(text);
        result.replace(at, what.size(), with);
        return result;
    }

    // Everything after the first NUL is dropped. Each escape is a backslash plus one character
    // that unescapeText turns back: tab and newline by letter, quotes and the backslash by
    // themselves.
    std::wstring escapeText(const std::wstring& text)
    {
        std::wstring result;
        for (wchar_t c : text)
        {
            if (c == L'\0')
                break;
            switch (c)
            {
            case L'\t': result += L"\\t"; break;
            case L'\n': result += L"\\n"; break;
            case L'"': result += L"\\\""; break;
            case L'\'': result += L"\\'"; break;
            case L'\\': result += L"\\\\"; break;
            default: result.push_back(c); break;
            }
        }
        return result;
    }

    // Only \n and \t are translated; any other escaped character is kept literally, which covers
    // \", \' and \\. Like escapeText, it stops at a NUL.
    std::wstring unescapeText(const std::wstring& text)
    {
        std::wstring result;
        for (std::wstring::size_type i = 0; i < text.size() && text[i] != L'\0'; ++i)
        {
            if (text[i] != L'\\')
            {
                result.push_back(text[i]);
                continue;
            }
            // A lone backslash at the very end is dropped.
            if (i + 1 >= text.size() || text[i + 1] == L'\0')
                break;
            const wchar_t next = text[++i];
            if (next == L'n')
                result.push_back(L'\n');
            else if (next == L't')
                result.push_back(L'\t');
            else
                result.push_back(next);
        }
        return result;
    }

    // Example: numberedKey("car", 3) gives "car3". Indices are not padded, so "car10" sorts before
    // "car2".
    std::string numberedKey(const char* prefix, std::size_t index) { return prefix + std::to_string(index); }

    // Writes a percent sign and two lower-case hex digits, so 0x2F gives "%2f". The four-character
    // buffer holds those three characters plus the terminating NUL.
    std::string byteToHex(irr::u8 value)
    {
        char buffer[4];
        std::snprintf(buffer, sizeof(buffer), "%%%02x", static_cast<unsigned>(value));
        return buffer;
    }

    // sscanf reads as many leading hex digits as it can, so "2f" gives 47 and "2g" gives 2. Empty
    // text, or text with no leading hex digit, gives 0, and only the low byte of the value is
    // kept.
    irr::u8 hexToByte(const std::string& text)
    {
        unsigned short value = 0;
        if (text.empty() || std::sscanf(text.c_str(), "%hx", &value) != 1)
            return 0;
        return static_cast<irr::u8>(value & 0xFF);
    }

    // Letters, digits, '-', '_' and '~' pass through unchanged. Every other byte, '.' and space
    // included, becomes %xx, so "a b" gives "a%20b".
    std::string urlEncode(const std::string& text)
    {
        std::string result;
        for (unsigned char c : text)
        {
            if (c == '-' || c == '_' || c == '~' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                (c >= 'a' && c <= 'z'))
                result.push_back(static_cast<char>(c));
            else
                result += byteToHex(c);
        }
        return result;
    }

    // After a '%' the next two characters are read as one byte and skipped; at the end of the text
    // fewer may be taken. Invalid digits give a zero byte, as with "%zz". A '+' becomes a space,
    // as in form encoding.
    std::string urlDecode(const std::string& text)
    {
        std::string result;
        for (std::string::size_type i = 0; i < text.size(); ++i)
        {
            if (text[i] == '%')
            {
                const std::string digits = text.substr(i + 1, 2);
                result.push_back(static_cast<char>(hexToByte(digits)));
                i += digits.size();
            }
            else if (text[i] == '+')
                result.push_back(' ');
            else
                result.push_back(text[i]);
        }
        return result;
    }

    std::wstring fitTextToWidth(const std::wstring& text, irr::gui::IGUIFont* font, irr::u32& maxWidth)
    {
        std::wstring result(text);
        if (font == nullptr)
            return result;
        // Every pass shortens the text by one character; a text of two characters or fewer
        // cannot get shorter this way and is returned as it is.
        while (font->getDimension(result.c_str()).Width > maxWidth && result.size() > 2)
        {
            // Each pass removes three characters and appends two dots: "Hello" becomes "He..",
            // then "H..", then "..", where the loop stops whatever the width.
            result.erase(result.size() - 3);
            result += L"..";
        }
        return result;
    }

    // Negative values are lap counts and other values a time: -1 gives "1 Lap" and -3 gives "3
    // Laps". The negation is done in long long so that the smallest s32 does not overflow.
    std::wstring formatLapsOrTime(irr::s32 value)
    {
        wchar_t buffer[64];
        if (value < 0)
        {
            if (value == -1)
                return L"1 Lap";
            std::swprintf(buffer, 64, L"%lld Laps", -static_cast<long long>(value));
            return buffer;
        }
        // The value is divided by 1.2 and truncated, and the result is split into minutes, seconds
        // and hundredths. Example: 9001 gives 7500, that is 0 hundredths, 75 % 60 = 15 seconds and
        // 1 minute, shown as "1:15.00"; 121 gives 100, shown as "1.00".
        const irr::s32 t = static_cast<irr::s32>(static_cast<irr::f32>(value) / 1.2f);
        const irr::s32 hundredths = t % 100;
        const irr::s32 seconds = (t / 100) % 60;
        const irr::s32 minutes = t / 6000;
        if (minutes > 0)
            std::swprintf(buffer, 64, L"%d:%02d.%02d", minutes, seconds, hundredths);
        else
            std::swprintf(buffer, 64, L"%d.%02d", seconds, hundredths);
        return buffer;
    }

    // Digits and letters map by their offset from 48 and 65, codes 96 to 105 to NUMPAD0 to
    // NUMPAD9, and codes 112 to 135 to F1 to F24. Other codes take the fixed names below, and any
    // code not listed gives "UNKNOWN".
    std::wstring keyCodeToName(irr::EKEY_CODE code)
    {
        const int c = static_cast<int>(code);
        if (c >= 48 && c <= 57)
            return std::wstring(1, static_cast<wchar_t>(L'0' + (c - 48)));
        if (c >= 65 && c <= 90)
            return std::wstring(1, static_cast<wchar_t>(L'A' + (c - 65)));
        if (c >= 96 && c <= 105)
            return L"NUMPAD" + std::to_wstring(c - 96);
        if (c >= 112 && c <= 135)
            return L"F" + std::to_wstring(c - 111);
        switch (c)
        {
        case 1: return L"LBUTTON";
        case 2: return L"RBUTTON";
        case 3: return L"CANCEL";
        case 4: return L"MBUTTON";
        case 5: return L"XBUTTON1";
        case 6: return L"XBUTTON2";
        case 8: return L"BACK";
        case 9: return L"TAB";
        case 12: return L"CLEAR";
        case 13: return L"RETURN";
        case 16: return L"SHIFT";
        case 17: return L"CONTROL";
        case 18: return L"MENU";
        case 19: return L"PAUSE";
        case 20: return L"CAPITAL";
        case 21: return L"KANA";
        case 23: return L"JUNJA";
        case 24: return L"FINAL";
        case 25: return L"HANJA";
        case 27: return L"ESCAPE";
        case 28: return L"CONVERT";
        case 29: return L"NONCONVERT";
        case 30: return L"ACCEPT";
        case 31: return L"MODECHANGE";
        case 32: return L"SPACE";
        case 33: return L"PRIOR";
        case 34: return L"NEXT";
        case 35: return L"END";
        case 36: return L"HOME";
        case 37: return L"LEFT";
        case 38: return L"UP";
        case 39: return L"RIGHT";
        case 40: return L"DOWN";
        case 41: return L"SELECT";
        case 42: return L"PRINT";
        case 43: return L"EXECUT";
        case 44: return L"SNAPSHOT";
        case 45: return L"INSERT";
        case 46: return L"DELETE";
        case 47: return L"HELP";
        case 91: return L"LWIN";
        case 92: return L"RWIN";
        case 93: return L"APPS";
        case 95: return L"SLEEP";
        case 106: return L"MULTIPLY";
        case 107: return L"ADD";
        case 108: return L"SEPARATOR";
        case 109: return L"SUBTRACT";
        case 110: return L"DECIMAL";
        case 111: return L"DIVIDE";
        case 144: return L"NUMLOCK";
        case 145: return L"SCROLL";
        case 160: return L"LSHIFT";
        case 161: return L"RSHIFT";
        case 162: return L"LCONTROL";
        case 163: return L"RCONTROL";
        case 164: return L"LMENU";
        case 165: return L"RMENU";
        case 187: return L"PLUS";
        case 188: return L"COMMA";
        case 189: return L"MINUS";
        case 190: return L"PERIOD";
        case 246: return L"ATTN";
        case 247: return L"CRSEL";
        case 248: return L"EXSEL";
        case 249: return L"EREOF";
        case 250: return L"PLAY";
        case 251: return L"ZOOM";
        case 253: return L"PA1";
        case 254: return L"OEM_CLEAR";
        default: return L"UNKNOWN";
        }
    }

    // Letters come out in lower case, top-row and numpad digits give the same characters, and
    // Return gives '\n'. Codes 107 and 187 both give '+', 109 and 189 both give '-', 110 and 190
    // both give '.', and code 108 gives a space. Keys without a character give 0.
    char keyCodeToChar(irr::EKEY_CODE code)
    {
        const int c = static_cast<int>(code);
        if (c >= 48 && c <= 57)
            return static_cast<char>('0' + (c - 48));
        if (c >= 65 && c <= 90)
            return static_cast<char>('a' + (c - 65));
        if (c >= 96 && c <= 105)
            return static_cast<char>('0' + (c - 96));
        switch (c)
        {
        case 9: return '\t';
        case 13: return '\n';
        case 32: return ' ';
        case 106: return '*';
        case 107: return '+';
        case 108: return ' ';
        case 109: return '-';
        case 110: return '.';
        case 111: return '/';
        case 187: return '+';
        case 188: return ',';
        case 189: return '-';
        case 190: return '.';
        default: return 0;
        }
    }
}
