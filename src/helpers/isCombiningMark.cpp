#include "helpers/isCombiningMark.h"
#include <fribidi.h>

namespace vostrel
{
    bool isCombiningMark(wchar_t c)
    {
        // The first mark is U+0300: the text of most lines is decided without the table.
        return static_cast<unsigned>(c) >= 0x0300 &&
               fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) == FRIBIDI_TYPE_NSM;
    }

    unsigned cutAtCharacterBoundary(const wchar_t* text, unsigned length, unsigned limit)
    {
        if (length <= limit)
            return length;
        unsigned cut = limit;
        while (cut > 0 && isCombiningMark(text[cut]))
            --cut;
        return cut > 0 ? cut : limit;
    }
}
