#pragma once
#include <string>

namespace vostrel
{
    // True when the text draws nothing: empty, or only white space (Unicode's White_Space
    // property, tab and line breaks included) and format characters (general category Cf: the
    // zero-width space, joiners and no-break space U+FEFF, the word joiner U+2060, the soft
    // hyphen, the bidirectional controls, the tags, ...). Any other character, a control
    // character too (shown replaced), is something to see.
    bool showsNothing(const std::wstring& text);
}
