#pragma once
#include <cstddef>

namespace vostrel
{
    // How the 8-bit text of a file that other tools may write (settings, replay, language
    // files) is read.
    struct SUtf8TextForm
    {
        // As UTF-8: the text begins with the UTF-8 byte order mark, or it has none and is
        // well-formed UTF-8 that holds no zero byte (text with zero bytes is UTF-16 or UTF-32
        // without its mark). Otherwise the text is read the way it was before UTF-8 was known.
        bool utf8 = false;
        // The bytes of the UTF-8 byte order mark at the start (3), or 0.
        std::size_t markSize = 0;
        // Where the last whole character ends: before a character whose bytes the end of the
        // text cuts short (the file was cut there), otherwise the length.
        std::size_t end = 0;
    };

    // Looks at the whole text (borrowed; null only with length 0). Well-formed means what
    // toWideString decodes without U+FFFD in place of a byte: no stray continuation or bad lead
    // byte, no overlong form, no encoded surrogate, nothing above U+10FFFF. A character cut short
    // at the very end counts as well-formed (see end).
    SUtf8TextForm utf8TextForm(const unsigned char* bytes, std::size_t length);
}
