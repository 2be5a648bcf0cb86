#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include <irrTypes.h>
#include <Keycodes.h>

namespace irr
{
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    // The one text rule of the program: 8-bit text is UTF-8, wide text holds one wchar_t per
    // code point. UTF-8 to wide text; never fails and never reads past the length: every byte
    // that does not start a well-formed sequence (bad lead byte, missing or malformed
    // continuation byte, overlong form, encoded surrogate, value above U+10FFFF) becomes U+FFFD
    // and only that one byte is consumed.
    std::wstring toWideString(const std::string& text);
    std::wstring toWideString(const char* data, std::size_t length);
    // Wide text to UTF-8. A surrogate pair that appears in the text is joined into its code
    // point; a lone surrogate and any value above U+10FFFF are not characters and are written
    // as U+FFFD.
    std::string toNarrowString(const std::wstring& text);

    // Pieces between separators; an empty text gives none, a trailing separator no empty last piece.
    std::vector<std::string> splitString(std::string text, char separator);
    std::vector<std::wstring> splitWideString(std::wstring text, wchar_t separator);
    std::string trimSpaces(const std::string& text);
    void sortStrings(std::vector<std::string>& strings);
    void sortWideStrings(std::vector<std::wstring>& strings);

    // The part after the last backslash (or, without any backslash, after the last slash).
    std::string getFileNamePart(const std::string& path);
    // The part before that separator; the whole path without a separator.
    std::string getFolderPart(const std::string& path);
    std::wstring getFileNamePartW(const std::wstring& path);
    std::wstring getFolderPartW(const std::wstring& path);

    std::wstring replaceFirst(const std::wstring& text, const std::wstring& what, const std::wstring& with);
    // Tab, line feed, double quote, apostrophe and backslash as backslash sequences; ends at a null.
    std::wstring escapeText(const std::wstring& text);
    std::wstring unescapeText(const std::wstring& text);

    std::string urlEncode(const std::string& text);
    std::string urlDecode(const std::string& text);
    // "%" and two lower-case hexadecimal digits.
    // prefix followed by index in decimal ("SoundFile_3"): the attribute names of numbered entries.
    std::string numberedKey(const char* prefix, std::size_t index);
    std::string byteToHex(irr::u8 value);
    irr::u8 hexToByte(const std::string& text);

    // Shortens the text with ".." until the font draws it within maxWidth.
    std::wstring fitTextToWidth(const std::wstring& text, irr::gui::IGUIFont* font, irr::u32& maxWidth);

    // Negative values count laps, others are times in 1/120 seconds ("1:01.00").
    std::wstring formatLapsOrTime(irr::s32 value);
    std::wstring keyCodeToName(irr::EKEY_CODE code);
    char keyCodeToChar(irr::EKEY_CODE code);
}
