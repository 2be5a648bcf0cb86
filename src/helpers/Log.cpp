#include "helpers/Log.h"
#include <string>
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
        installedLogger->log(line.c_str(), level);
    }

    void logMessage(const std::wstring& text, irr::ELOG_LEVEL level) { logMessage(text.c_str(), level); }

    void setLogger(irr::ILogger* logger) { installedLogger = logger; }

    irr::ILogger* getLogger() { return installedLogger; }
}
