#include "helpers/Log.h"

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
        installedLogger->log(text, level);
    }

    void logMessage(const std::wstring& text, irr::ELOG_LEVEL level) { logMessage(text.c_str(), level); }

    void setLogger(irr::ILogger* logger) { installedLogger = logger; }

    irr::ILogger* getLogger() { return installedLogger; }
}
