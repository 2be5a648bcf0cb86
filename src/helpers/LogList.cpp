#include "helpers/LogList.h"

namespace vostrel
{
    LogList::LogList(std::size_t newCapacity)
        : capacity(newCapacity == 0 ? 1 : newCapacity), repeats(0), trimmed(0), haveLast(false),
          lastLevel(irr::ELL_NONE)
    {}

    bool LogList::add(irr::ELOG_LEVEL level, const std::wstring& text)
    {
        ++revision;
        if (haveLast && !lines.empty() && level == lastLevel && text == lastText)
        {
            ++repeats;
            std::get<1>(lines.back()) = lastText + L" (repeated " + std::to_wstring(repeats) + L" times)";
            return false;
        }
        lines.emplace_back(level, text);
        haveLast = true;
        lastLevel = level;
        lastText = text;
        repeats = 0;
        trim();
        return true;
    }

    void LogList::emplace_back(irr::ELOG_LEVEL level, const std::wstring& text)
    {
        ++revision;
        lines.emplace_back(level, text);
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
        haveLast = false;
        repeats = 0;
    }

    void LogList::trim()
    {
        while (lines.size() > capacity)
        {
            lines.pop_front();
            ++trimmed;
        }
        if (lines.empty())
            haveLast = false;
    }
}
