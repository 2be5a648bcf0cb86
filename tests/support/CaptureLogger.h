#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include <ILogger.h>

namespace testsupport
{
    struct LogLine
    {
        std::wstring text;
        irr::ELOG_LEVEL level;
    };

    // Keeps every log line. While it lives it is the logger of vostrel::logMessage (unless made
    // with install = false, e.g. to hand it to an engine device); the one installed before it is
    // put back when it goes. A line with a hint is kept as "text: hint".
    class CaptureLogger : public irr::ILogger
    {
    public:
        explicit CaptureLogger(bool install = true);
        ~CaptureLogger() override;

        CaptureLogger(const CaptureLogger&) = delete;
        CaptureLogger& operator=(const CaptureLogger&) = delete;

        irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
        void setLogLevel(irr::ELOG_LEVEL) override {}
        void log(const irr::c8* text, irr::ELOG_LEVEL level) override;
        void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level) override;
        void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL level) override;
        void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL level) override;
        void log(const wchar_t* text, irr::ELOG_LEVEL level) override;

        // Some line contains the text (at the level).
        bool contains(const std::wstring& part) const;
        bool contains(const std::wstring& part, irr::ELOG_LEVEL level) const;
        // Some line is exactly the text, at the level.
        bool hasLine(const std::wstring& text, irr::ELOG_LEVEL level) const;
        // The lines that contain the text.
        int count(const std::wstring& part) const;
        // Adds up the numbers that follow the prefix in every line that starts with it, as in the
        // rate-limited "Dropped N ..." lines.
        std::size_t sumAfter(const std::wstring& prefix) const;
        // The texts, each wide character cut to a byte.
        std::vector<std::string> narrowTexts() const;

        std::vector<LogLine> lines;

    private:
        bool installed;
        irr::ILogger* previous;
    };
}
