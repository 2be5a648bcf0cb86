#pragma once
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>
#include <ILogger.h>
#include "helpers/Log.h"

namespace drozzle_test
{
    // The test process runs in a network namespace of its own (made when the tests start, if
    // the process may): only its loopback and, for the discovery tests, a veth pair whose two
    // ends both live inside it. Broadcasts then never reach a real interface.
    struct PrivateNetwork
    {
        // A private namespace with loopback up: ENet on 127.0.0.1 and name look-ups stay inside.
        static bool isolated();
        // isolated() plus the veth pair with a default route: broadcasts work, and stay inside.
        static bool broadcastReady();
        // Why the namespace could not be made (for the skip message).
        static std::string reason();
    };

    // Collects the log lines while installed.
    class CaptureLogger : public irr::ILogger
    {
    public:
        CaptureLogger() { vostrel::setLogger(this); }
        ~CaptureLogger() override { vostrel::setLogger(nullptr); }

        irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
        void setLogLevel(irr::ELOG_LEVEL) override {}
        void log(const irr::c8* text, irr::ELOG_LEVEL ll) override { add(widen(text), ll); }
        void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL ll) override { add(widen(text) + L": " + widen(hint), ll); }
        void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL ll) override { add(widen(text) + L": " + hint, ll); }
        void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL ll) override { add(std::wstring(text) + L": " + hint, ll); }
        void log(const wchar_t* text, irr::ELOG_LEVEL ll) override { add(text, ll); }

        bool contains(const std::wstring& part) const
        {
            for (const std::wstring& line : lines)
                if (line.find(part) != std::wstring::npos)
                    return true;
            return false;
        }

        // Adds up the numbers that follow the prefix in every line that starts with it, as in
        // the rate-limited "Dropped N ..." lines.
        std::size_t sumAfter(const std::wstring& prefix) const
        {
            std::size_t sum = 0;
            for (const std::wstring& line : lines)
                if (line.compare(0, prefix.size(), prefix) == 0)
                    sum += std::wcstoul(line.c_str() + prefix.size(), nullptr, 10);
            return sum;
        }

        std::vector<std::wstring> lines;
        std::vector<irr::ELOG_LEVEL> levels;

    private:
        static std::wstring widen(const irr::c8* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }
        void add(const std::wstring& line, irr::ELOG_LEVEL level)
        {
            lines.push_back(line);
            levels.push_back(level);
        }
    };

    // Calls step() (if given) and checks the condition every 5 ms until it holds or the time is up.
    template <class Condition, class Step>
    bool pollUntil(Condition condition, Step step, std::chrono::milliseconds limit = std::chrono::milliseconds(3000))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true)
        {
            step();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}
