#pragma once
#include <string>
#include <ILogger.h>

namespace vostrel
{
    // Writes one log line through the installed engine logger. Without one, warnings and errors
    // (up to 32) wait for the next logger installed, and are forgotten by setLogger(nullptr).
    // Main thread only: worker threads never log. Control characters are written as '?'. The
    // logger gets the text as UTF-8 (its 8-bit entry), so every character reaches the log list
    // and the console.
    void logMessage(const wchar_t* text, irr::ELOG_LEVEL level);
    void logMessage(const std::wstring& text, irr::ELOG_LEVEL level);

    // Installs the engine logger that logMessage writes to (not reference counted, borrowed; null
    // uninstalls) and writes the lines that waited for it.
    void setLogger(irr::ILogger* logger);
    irr::ILogger* getLogger();
}
