#include "gui/tree/wrapText.h"
#include <IGUIFont.h>

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // The combining diacritical marks (and their supplement and extension): drawn on the
            // character before them, so never the first of a row.
            bool isCombiningMark(wchar_t c)
            {
                return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
                       (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
            }

            irr::s32 widthOf(irr::gui::IGUIFont* font, const std::wstring& text, std::size_t start, std::size_t end)
            {
                return static_cast<irr::s32>(font->getDimension(text.substr(start, end - start).c_str()).Width);
            }
        }

        std::vector<std::wstring> wrapText(irr::gui::IGUIFont* font, const std::wstring& text, irr::s32 width)
        {
            std::vector<std::wstring> rows;
            if (font == nullptr || width <= 0 || text.empty())
            {
                rows.push_back(text);
                return rows;
            }
            std::size_t start = 0;
            while (start < text.size())
            {
                // The longest run from start that fits (at least one character): a binary search,
                // as the width grows with each character.
                std::size_t low = start + 1;
                std::size_t high = text.size();
                while (low < high)
                {
                    const std::size_t middle = low + (high - low + 1) / 2;
                    if (widthOf(font, text, start, middle) <= width)
                        low = middle;
                    else
                        high = middle - 1;
                }
                std::size_t end = low;
                if (end < text.size())
                {
                    // After the last blank of the run, where there is one.
                    const std::size_t blank = text.find_last_of(L' ', end - 1);
                    if (blank != std::wstring::npos && blank > start)
                        end = blank + 1;
                }
                while (end < text.size() && isCombiningMark(text[end]))
                    ++end;
                std::wstring row = text.substr(start, end - start);
                while (row.size() > 1 && row.back() == L' ')
                    row.pop_back();
                rows.push_back(row);
                start = end;
                // A row ends at a blank: the next row does not start with the blanks after it.
                while (start < text.size() && text[start] == L' ')
                    ++start;
            }
            return rows;
        }
    }
}
