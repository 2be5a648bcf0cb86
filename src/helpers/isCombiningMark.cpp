#include "helpers/isCombiningMark.h"
#include <fribidi.h>

namespace vostrel
{
    bool isCombiningMark(wchar_t c) { return fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) == FRIBIDI_TYPE_NSM; }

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
