#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>

namespace irr
{
    namespace gui
    {
        class IGUIFont;
    }
}

namespace vostrel
{
    namespace gui
    {
        // The rows a line of text takes in font at the given width: broken after the last blank
        // that keeps a row within the width, or between characters where a word alone is wider
        // (never between a character and the combining marks that follow it). Each row holds at
        // least one character. The text whole as one row without a font (borrowed) or width.
        // The font measures runs of at most about twice a row, a few per row: the work grows
        // in proportion to the text's length.
        std::vector<std::wstring> wrapText(irr::gui::IGUIFont* font, const std::wstring& text, irr::s32 width);
    }
}
