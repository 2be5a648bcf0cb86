/*
 * Replaces control characters with '?' in wide and byte strings. The wide version also replaces
 * code points 0x80 to 0x9F, while the byte version keeps bytes of 0x80 and above. Example: L"a\nb"
 * becomes L"a?b".
 */
#include "helpers/replaceControlCharacters.h"

namespace vostrel
{
    namespace
    {
        template <class Char, class Unit>
        std::basic_string<Char> replaced(const std::basic_string<Char>& text)
        {
            std::basic_string<Char> result(text);
            for (Char& c : result)
            {
                const Unit unit = static_cast<Unit>(c);
                // The value is compared after conversion to Unit, so the limits apply to the
                // character's number and not to the signed Char.
                if (unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F))
                    c = static_cast<Char>('?');
            }
            return result;
        }
    }

    std::wstring replaceControlCharacters(const std::wstring& text) { return replaced<wchar_t, unsigned long>(text); }

    // Bytes: only the single-byte controls; the bytes of UTF-8 sequences stay as they are.
    std::string replaceControlCharacters(const std::string& text)
    {
        std::string result(text);
        for (char& c : result)
        {
            const unsigned char unit = static_cast<unsigned char>(c);
            if (unit < 0x20 || unit == 0x7F)
                c = '?';
        }
        return result;
    }
}
