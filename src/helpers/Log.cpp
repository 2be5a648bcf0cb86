#include "helpers/Log.h"
#include <string>
#include "helpers/StringHelpers.h"
#include "helpers/replaceControlCharacters.h"

namespace vostrel
{
    namespace
    {
        irr::ILogger* installedLogger = nullptr;
    }

    void logMessage(const wchar_t* text, irr::ELOG_LEVEL level)
    {
        if (installedLogger == nullptr || text == nullptr)
            return;
        // Names and texts from outside may hold line breaks and escape sequences.
        const std::wstring line = replaceControlCharacters(text);
        // As UTF-8 through the 8-bit entry: the engine logger's wide entry keeps only the low
        // byte of each character and ends the line at a character whose low byte is 0.
        installedLogger->log(toNarrowString(line).c_str(), level);
    }

    void logMessage(const std::wstring& text, irr::ELOG_LEVEL level) { logMessage(text.c_str(), level); }

    void setLogger(irr::ILogger* logger) { installedLogger = logger; }

    irr::ILogger* getLogger() { return installedLogger; }
}
