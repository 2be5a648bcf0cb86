/*
 * Keeps a bounded deque of log lines together with a running character total, so that trim can
 * enforce both the line limit and the size limit after each insertion. add folds a line equal to
 * the last one added by add() into the newest entry by rewriting that entry's text. emplace_back
 * and push_back always append, and they break any repeat run. The revision counter moves on each
 * add, emplace_back and clear, and hasUnshownChanges compares against it.
 */
#include "helpers/LogList.h"
#include "helpers/isCombiningMark.h"

namespace vostrel
{
    LogList::LogList(std::size_t newCapacity)
        : capacity(newCapacity == 0 ? 1 : newCapacity), repeats(0), trimmed(0), haveLast(false),
          lastLevel(irr::ELL_NONE)
    {}

    std::wstring LogList::keptText(const std::wstring& text)
    {
        if (text.size() <= MaxLineLength)
            return text;
        // A letter keeps its combining marks (the text is longer than the cut: the character
        // after it is there to look at).
        const unsigned end =
            cutAtCharacterBoundary(text.c_str(), static_cast<unsigned>(MaxLineLength + 1), MaxLineLength);
        return text.substr(0, end) + L" ... (" + std::to_wstring(text.size() - end) + L" more characters)";
    }

    void LogList::setNewestText(const std::wstring& text)
    {
        std::wstring& newest = std::get<1>(lines.back());
        // characters stays the sum of all kept texts: rewriting a 10-character newest line to 30
        // characters adds 20.
        characters = characters - newest.size() + text.size();
        newest = text;
    }

    bool LogList::add(irr::ELOG_LEVEL level, const std::wstring& text)
    {
        ++revision;
        const std::wstring kept = keptText(text);
        // The check compares kept texts, so two long lines that differ only past the cut count as
        // repeats. lastText never carries the count, so the next repeat still matches.
        if (haveLast && !lines.empty() && level == lastLevel && kept == lastText)
        {
            ++repeats;
            setNewestText(lastText + L" (repeated " + std::to_wstring(repeats) + L" times)");
            return false;
        }
        lines.emplace_back(level, kept);
        characters += kept.size();
        haveLast = true;
        lastLevel = level;
        lastText = kept;
        repeats = 0;
        trim();
        return true;
    }

    void LogList::emplace_back(irr::ELOG_LEVEL level, const std::wstring& text)
    {
        ++revision;
        lines.emplace_back(level, keptText(text));
        characters += std::get<1>(lines.back()).size();
        // A line added without the check ends any repeat run, so a following add() is never folded
        // into it.
        haveLast = false;
        repeats = 0;
        trim();
    }

    void LogList::push_back(const LogLine& line) { emplace_back(std::get<0>(line), std::get<1>(line)); }

    void LogList::setCapacity(std::size_t newCapacity)
    {
        capacity = newCapacity == 0 ? 1 : newCapacity;
        trim();
    }

    void LogList::clear()
    {
        ++revision;
        lines.clear();
        characters = 0;
        haveLast = false;
        repeats = 0;
    }

    void LogList::trim()
    {
        // The size > 1 guard keeps the newest line even when it alone holds more than
        // MaxCharacters. Every removed line counts in trimmed, whichever limit removed it.
        while (lines.size() > capacity || (lines.size() > 1 && characters > MaxCharacters))
        {
            characters -= std::get<1>(lines.front()).size();
            lines.pop_front();
            ++trimmed;
        }
        if (lines.empty())
            haveLast = false;
    }
}
