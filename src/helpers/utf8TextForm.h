#pragma once
#include <cstddef>

namespace vostrel
{
    // How the 8-bit text of a file that other tools may write (settings, replay, language
    // files) is read.
    struct SUtf8TextForm
    {
        // As UTF-8: the text begins with the UTF-8 byte order mark, or it has none, holds no
        // zero byte (text with zero bytes is UTF-16 or UTF-32 without its mark) and is UTF-8:
        // well-formed throughout, or UTF-8 with a few stray bytes, that is with at least one
        // well-formed character of two to four bytes and no more stray bytes than such
        // characters. Text in a one-byte encoding (ISO 8859-1) has its letters beyond ASCII as
        // stray bytes and hardly ever a byte pair that is a UTF-8 character, so it stays what it
        // was. Otherwise the text is read the way it was before UTF-8 was known.
        bool utf8 = false;
        // Of text read as UTF-8: the bytes that are no part of a well-formed character (each
        // reads as U+FFFD); 0 otherwise. Text with such bytes was damaged.
        std::size_t strayBytes = 0;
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
