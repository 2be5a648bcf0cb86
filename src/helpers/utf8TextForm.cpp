/*
 * Scans a byte buffer once to judge whether it is UTF-8, counting well-formed multibyte
 * characters, stray bytes and zero bytes, and noting where a character cut short by the end
 * begins. A leading byte order mark settles the question by itself; otherwise the counts decide
 * after the scan. Stray bytes and a cut-short end are reported only for text judged UTF-8.
 */
#include "helpers/utf8TextForm.h"

namespace vostrel
{
    namespace
    {
        inline bool isUtf8TextContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

        // The bytes of the character that starts with lead (0 for a byte no character starts
        // with).
        std::size_t utf8SequenceLength(unsigned char lead)
        {
            if (lead < 0x80)
                return 1;
            // Lead 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above
            // would pass U+10FFFF, so they, like the continuation bytes, give 0.
            if (lead >= 0xC2 && lead <= 0xDF)
                return 2;
            if (lead >= 0xE0 && lead <= 0xEF)
                return 3;
            if (lead >= 0xF0 && lead <= 0xF4)
                return 4;
            return 0;
        }

        // The second byte of a sequence, with the bounds that keep out overlong forms,
        // surrogates and values above U+10FFFF.
        bool validSecondByte(unsigned char lead, unsigned char second)
        {
            if (!isUtf8TextContinuation(second))
                return false;
            // E0 needs at least A0 (else overlong), ED at most 9F (else a surrogate), F0 at least
            // 90 (else overlong), F4 at most 8F (else above U+10FFFF).
            if (lead == 0xE0)
                return second >= 0xA0;
            if (lead == 0xED)
                return second <= 0x9F;
            if (lead == 0xF0)
                return second >= 0x90;
            if (lead == 0xF4)
                return second <= 0x8F;
            return true;
        }
    }

    SUtf8TextForm utf8TextForm(const unsigned char* bytes, std::size_t length)
    {
        SUtf8TextForm form;
        form.end = length;
        if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        {
            form.utf8 = true;
            form.markSize = 3;
        }
        bool zeroByte = false;
        std::size_t stray = 0;
        std::size_t multibyte = 0;
        std::size_t pos = form.markSize;
        while (pos < length)
        {
            const unsigned char lead = bytes[pos];
            if (lead == 0)
                zeroByte = true;
            const std::size_t needed = utf8SequenceLength(lead);
            if (needed == 0)
            {
                ++stray;
                ++pos;
                continue;
            }
            const std::size_t left = length - pos;
            // good counts the checked bytes of the sequence, lead included, and stops at the first
            // bad byte or at the end of the data.
            std::size_t good = 1;
            while (good < needed && good < left &&
                   (good == 1 ? validSecondByte(lead, bytes[pos + 1]) : isUtf8TextContinuation(bytes[pos + good])))
                ++good;
            if (good == needed)
            {
                multibyte += needed > 1 ? 1 : 0;
                pos += needed;
                continue;
            }
            // Example: E2 82 as the last two bytes gives needed 3, left 2 and good 2, so end moves
            // back to the E2 and the scan stops without counting a stray byte.
            if (good == left)
            {
                // The end cuts the character short.
                form.end = pos;
                break;
            }
            // Only the lead is skipped; the following bytes are scanned again as possible leads.
            ++stray;
            ++pos;
        }
        if (!form.utf8)
            form.utf8 = !zeroByte && (stray == 0 || (multibyte > 0 && stray <= multibyte));
        // Text not read as UTF-8 keeps strayBytes 0 and its full length, whatever the scan found.
        if (form.utf8)
            form.strayBytes = stray;
        else
            form.end = length;
        return form;
    }
}
