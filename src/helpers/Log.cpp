#include "helpers/Log.h"
#include <cstddef>
#include <string>
#include <utility>
#include <vector>
#include "helpers/StringHelpers.h"
#include "helpers/replaceControlCharacters.h"

namespace vostrel
{
    namespace
    {
        irr::ILogger* installedLogger = nullptr;

        // Warnings and errors written while no logger is installed (at the start the settings
        // are read before the device that owns the logger exists) wait for the next one. An
        // explicit uninstall forgets them: nobody is going to listen.
        constexpr std::size_t MaxEarlyLines = 32;
        std::vector<std::pair<std::wstring, irr::ELOG_LEVEL>> earlyLines;
    }

    void logMessage(const wchar_t* text, irr::ELOG_LEVEL level)
    {
        if (text == nullptr)
            return;
        if (installedLogger == nullptr)
        {
            if (level >= irr::ELL_WARNING && level != irr::ELL_NONE && earlyLines.size() < MaxEarlyLines)
                earlyLines.emplace_back(replaceControlCharacters(text), level);
            return;
        }
        // Names and texts from outside may hold line breaks and escape sequences.
        const std::wstring line = replaceControlCharacters(text);
        // As UTF-8 through the 8-bit entry: the engine logger's wide entry keeps only the low
        // byte of each character and ends the line at a character whose low byte is 0.
        installedLogger->log(toNarrowString(line).c_str(), level);
    }

    void logMessage(const std::wstring& text, irr::ELOG_LEVEL level) { logMessage(text.c_str(), level); }

    void setLogger(irr::ILogger* logger)
    {
        installedLogger = logger;
        if (logger == nullptr)
        {
            earlyLines.clear();
            return;
        }
        std::vector<std::pair<std::wstring, irr::ELOG_LEVEL>> lines;
        lines.swap(earlyLines);
        for (const auto& line : lines)
            logger->log(toNarrowString(line.first).c_str(), line.second);
    }

    irr::ILogger* getLogger() { return installedLogger; }
}
