#pragma once
#include <string>

namespace vostrel
{
    // The text with every control character (below 0x20, 0x7F and 0x80 to 0x9F: line breaks,
    // tabs, escape sequences) replaced by '?', for texts from outside (names and texts from
    // the network) before they are logged or shown.
    std::wstring replaceControlCharacters(const std::wstring& text);
    std::string replaceControlCharacters(const std::string& text);
}
