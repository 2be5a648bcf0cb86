#pragma once

namespace vostrel
{
    // True for a combining mark that is drawn on the character before it: the general categories
    // Mn (non-spacing) and Me (enclosing), which are exactly the characters of bidirectional type
    // NSM (GNU FriBidi's table). Spacing marks (Mc) take room of their own and give false.
    bool isCombiningMark(wchar_t c);

    // The end of the cut of text[0, length) to at most limit characters that keeps every base
    // character with the combining marks after it: limit when that falls before a base
    // character, else the start of the base whose marks the limit would split. A first character
    // with more than limit marks is cut at limit all the same (nothing else would be left).
    unsigned cutAtCharacterBoundary(const wchar_t* text, unsigned length, unsigned limit);
}
