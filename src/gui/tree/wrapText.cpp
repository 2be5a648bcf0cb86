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

            // The run is copied into run, which keeps its room for the next one.
            irr::s32 widthOf(irr::gui::IGUIFont* font, const std::wstring& text, std::size_t start, std::size_t end,
                             std::wstring& run)
            {
                run.assign(text, start, end - start);
                return static_cast<irr::s32>(font->getDimension(run.c_str()).Width);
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
            // The run that fitted in the row before: the rows of one line are mostly alike, so
            // each row first tries it and the run a character longer.
            std::size_t lastRun = 0;
            std::wstring run;
            while (start < text.size())
            {
                // The longest run from start that fits (at least one character) lies in
                // [low, high]. Every run measured is at most about twice the row, so a line
                // costs in proportion to its length, however long it is.
                auto fits = [&](std::size_t runEnd) { return widthOf(font, text, start, runEnd, run) <= width; };
                std::size_t low = start + 1;
                std::size_t high = text.size();
                if (lastRun > 1 && start + lastRun < text.size())
                {
                    const std::size_t tried = start + lastRun;
                    if (fits(tried))
                    {
                        // Longer runs, one more character first, then 2, 4, ... more.
                        low = tried;
                        for (std::size_t step = 1; low + step <= text.size(); step *= 2)
                        {
                            if (!fits(low + step))
                            {
                                high = low + step - 1;
                                break;
                            }
                            low += step;
                        }
                    }
                    else
                    {
                        // Shorter runs: 1, 2, 4, ... characters less.
                        high = tried - 1;
                        for (std::size_t step = 1; high > start + 1; step *= 2)
                        {
                            const std::size_t shorter = high > start + step ? high - step + 1 : start + 1;
                            if (shorter <= start + 1)
                                break;
                            if (fits(shorter))
                            {
                                low = shorter;
                                break;
                            }
                            high = shorter - 1;
                        }
                    }
                }
                else
                {
                    // The first row (or one after a row of a character): runs of 2, 4, 8, ...
                    // characters until one is too wide or the text ends.
                    for (std::size_t length = 2; start + length < text.size(); length *= 2)
                    {
                        if (!fits(start + length))
                        {
                            high = start + length - 1;
                            break;
                        }
                        low = start + length;
                    }
                }
                // Between the last run that fitted and the first that did not.
                while (low < high)
                {
                    const std::size_t middle = low + (high - low + 1) / 2;
                    if (fits(middle))
                        low = middle;
                    else
                        high = middle - 1;
                }
                lastRun = low - start;
                std::size_t end = low;
                if (end < text.size() && text[end] != L' ')
                {
                    // A run that ends inside a word breaks after its last blank, where there is
                    // one (looked for within the run only); a run that ends at a blank breaks
                    // there, its last word kept.
                    std::size_t blank = end - 1;
                    while (blank > start && text[blank] != L' ')
                        --blank;
                    if (blank > start)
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
