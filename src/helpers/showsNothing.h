#pragma once
#include <string>

namespace vostrel
{
    // True when the text draws nothing: empty, or only white space (Unicode's White_Space
    // property, tab and line breaks included), format characters (general category Cf: the
    // zero-width space, joiners and no-break space U+FEFF, the word joiner U+2060, the soft
    // hyphen, the bidirectional controls, the tags, ...), the default ignorable code points (the
    // variation selectors, the combining grapheme joiner U+034F, the Hangul filler U+3164, ...)
    // and the blank braille pattern U+2800. Any other character, a control character too (shown
    // replaced), is something to see; so are the Hangul fillers U+115F, U+1160 and U+FFA0, which
    // the game's fonts lack and draw as the replacement glyph.
    bool showsNothing(const std::wstring& text);
}
