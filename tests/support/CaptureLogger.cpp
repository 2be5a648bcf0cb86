/*
 * Records each message handed to the engine's logger interface as a wide-text line with its level,
 * and lets tests query that record. Every log overload turns its 8-bit or wide arguments into one
 * std::wstring, joins a hint after ": ", and appends the result to the public lines vector in
 * arrival order. The constructor can install the object as the logger of vostrel::logMessage,
 * remembering the logger it replaces, and the destructor restores that one. Every query scans
 * lines from the start: contains and count match substrings, hasLine matches whole text, and
 * sumAfter totals the numbers that follow a prefix.
 */
#include "support/CaptureLogger.h"
#include <cstdlib>
#include <cstring>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace testsupport
{
    namespace
    {
        // Null gives an empty string, so a missing text or hint still yields a line; for example,
        // a null hint gives "text: ".
        std::wstring widen(const irr::c8* text)
        {
            // The 8-bit entry carries UTF-8 (logMessage writes through it).
            return text != nullptr ? vostrel::toWideString(text, std::strlen(text)) : std::wstring();
        }

        std::wstring wide(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }
    }

    CaptureLogger::CaptureLogger(bool install) : installed(install), previous(nullptr)
    {
        if (installed)
        {
            // The previous logger must be read before setLogger is called, or the destructor would
            // restore this object itself.
            previous = vostrel::getLogger();
            vostrel::setLogger(this);
        }
    }

    CaptureLogger::~CaptureLogger()
    {
        // Restores only while this object is still the active logger; a logger installed after it
        // is left in place.
        if (installed && vostrel::getLogger() == this)
            vostrel::setLogger(previous);
    }

    void CaptureLogger::log(const irr::c8* text, irr::ELOG_LEVEL level) { lines.push_back({widen(text), level}); }

    void CaptureLogger::log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL level)
    {
        lines.push_back({widen(text) + L": " + widen(hint), level});
    }

    void CaptureLogger::log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL level)
    {
        lines.push_back({widen(text) + L": " + wide(hint), level});
    }

    void CaptureLogger::log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL level)
    {
        lines.push_back({wide(text) + L": " + wide(hint), level});
    }

    void CaptureLogger::log(const wchar_t* text, irr::ELOG_LEVEL level) { lines.push_back({wide(text), level}); }

    // Matches at any level; an empty part is found in every line, so this is true as soon as one
    // line exists.
    bool CaptureLogger::contains(const std::wstring& part) const { return count(part) > 0; }

    bool CaptureLogger::contains(const std::wstring& part, irr::ELOG_LEVEL level) const
    {
        for (const LogLine& line : lines)
            if (line.level == level && line.text.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    bool CaptureLogger::hasLine(const std::wstring& text, irr::ELOG_LEVEL level) const
    {
        for (const LogLine& line : lines)
            if (line.level == level && line.text == text)
                return true;
        return false;
    }

    int CaptureLogger::count(const std::wstring& part) const
    {
        int n = 0;
        for (const LogLine& line : lines)
            if (line.text.find(part) != std::wstring::npos)
                ++n;
        return n;
    }

    // Example: prefix L"Dropped " on the lines "Dropped 3 x" and "Dropped 12 y" gives 15. A
    // matching line whose remaining text does not begin with a number adds 0, because wcstoul
    // returns 0 when nothing parses.
    std::size_t CaptureLogger::sumAfter(const std::wstring& prefix) const
    {
        std::size_t sum = 0;
        for (const LogLine& line : lines)
            if (line.text.compare(0, prefix.size(), prefix) == 0)
                sum += std::wcstoul(line.text.c_str() + prefix.size(), nullptr, 10);
        return sum;
    }

    std::vector<std::string> CaptureLogger::narrowTexts() const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : lines)
        {
            std::string narrow;
            // Each wide character is cast to char, keeping only its low byte, so only ASCII text
            // survives unchanged.
            for (wchar_t c : line.text)
                narrow.push_back(static_cast<char>(c));
            texts.push_back(narrow);
        }
        return texts;
    }
}
