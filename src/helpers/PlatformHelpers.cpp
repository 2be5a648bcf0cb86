/*
 * Provides the Linux and X11 services the program needs: finding and creating the per-user folder,
 * small text formatting, an X error handler that only records errors, and the main loop's wait.
 * The X error handler and the end-signal handler run where little may be done. So they only fill
 * file-level state, a fixed table of error texts with counters and an atomic flag. The main thread
 * reads that state later through logPendingXErrors, watchedXWindowFailed and endSignalReceived.
 * waitForXEvents joins the X connection and the CLoopWake descriptor in one poll, so either X
 * input or a wake from a thread or a signal handler ends the loop's sleep.
 */
#include "helpers/PlatformHelpers.h"
#include <atomic>
#include <csignal>
#include <cstring>
#include <signal.h>
#include <dlfcn.h>
#include <link.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include "helpers/CLoopWake.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "helpers/getApplicationInfo.h"

namespace vostrel
{
    namespace
    {
        bool isFolder(const std::string& path)
        {
            struct stat info;
            // stat follows symbolic links, so a link to a folder counts as a folder.
            return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }

        // Creates every missing level of an absolute path; failures are not reported.
        void makeFolders(const std::string& path)
        {
            // Each prefix that ends just before a '/' is made in turn, and then the whole path:
            // "/a/b" tries "/a", then "/a/b". A failed mkdir only makes the deeper levels fail as
            // well.
            for (std::string::size_type at = 1; at <= path.size(); ++at)
            {
                if (at != path.size() && path[at] != '/')
                    continue;
                const std::string level = path.substr(0, at);
                if (!level.empty() && !isFolder(level))
                    ::mkdir(level.c_str(), 0755);
            }
        }

        std::string homeFolder()
        {
            // HOME wins even when it is empty; getUserFolder then rejects the empty result instead
            // of asking the password database.
            const char* home = std::getenv("HOME");
            if (home != nullptr)
                return home;
            std::vector<char> buffer(16384);
            struct passwd entry;
            struct passwd* found = nullptr;
            // The buffer has a fixed size: an entry that does not fit makes getpwuid_r fail, and
            // the home is then unknown.
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr)
                return found->pw_dir;
            return "";
        }
    }

    std::string joinFilePath(const std::string& folder, const std::string& fileName)
    {
        if (folder.empty())
            return "";
        const char last = folder.back();
        // A trailing backslash also counts as a separator.
        if (last == '/' || last == '\\')
            return folder + fileName;
        return folder + "/" + fileName;
    }

    std::string getUserFilePath(const std::string& fileName) { return joinFilePath(getUserFolder(), fileName); }

    std::string getUserFolder()
    {
        std::string base;
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
        if (dataHome != nullptr && dataHome[0] == '/')
            base = dataHome;
        else
        {
            const std::string home = homeFolder();
            if (home.empty() || home[0] != '/')
                return "";
            base = home;
            if (base.back() != '/')
                base += '/';
            base += ".local/share";
        }
        // Trailing slashes are removed so that the joins below never double them; "/" itself
        // stays.
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        makeFolders(base);

        // A base of "/" becomes "", so the first level gives "/VostrelGames" rather than
        // "//VostrelGames".
        std::string path = base == "/" ? "" : base;
        const SApplicationInfo& application = getApplicationInfo();
        // Example: with HOME=/home/u and no XDG_DATA_HOME the result is
        // "/home/u/.local/share/VostrelGames/<folder>/<sub>/". A level that cleans to empty, such
        // as an empty sub-folder, adds no level.
        for (const std::string& level : {std::string("VostrelGames"), application.folder, application.subFolder})
        {
            const std::string cleaned = cleanFileName(level);
            if (cleaned.empty())
                continue;
            path += '/';
            path += cleaned;
            if (!isFolder(path))
                ::mkdir(path.c_str(), 0755);
        }
        return path + '/';
    }

    std::string cleanFileName(const std::string& name)
    {
        std::string result;
        for (char c : name)
        {
            switch (c)
            {
            case '/':
            case '<':
            case '>':
            case ':':
            case '"':
            case '\\':
            case '|':
            case '?':
            case '*': break;
            default: result.push_back(c);
            }
        }
        return result;
    }

    std::string getFontFolder() { return "/usr/share/fonts"; }

    std::vector<std::wstring> getDriveList() { return {L"/"}; }

    int intToWideText(irr::s32 value, wchar_t* buffer, irr::s32 size)
    {
        if (buffer == nullptr || size <= 0)
            return EINVAL;
        // swprintf returns a negative value when the text and its terminator do not fit. For
        // example, 12345 with a size of 5 gives ERANGE and an empty buffer.
        const int written = std::swprintf(buffer, static_cast<std::size_t>(size), L"%d", static_cast<int>(value));
        if (written < 0)
        {
            buffer[0] = L'\0';
            return ERANGE;
        }
        return 0;
    }

    int formatDate(irr::u32 time, char* buffer, irr::s32 size)
    {
        if (buffer == nullptr || size <= 0)
            return 0;
        const std::time_t value = static_cast<std::time_t>(time);
        std::tm local;
        if (::localtime_r(&value, &local) == nullptr)
        {
            buffer[0] = '\0';
            return 0;
        }
        // strftime returns 0 when the text does not fit, and the buffer then holds nothing to rely
        // on. %b is the month's abbreviation in the current locale.
        return static_cast<int>(std::strftime(buffer, static_cast<std::size_t>(size), "%d %b %Y", &local));
    }

    namespace
    {
        // Filled inside the X error handler, which may make no Xlib requests and must not re-enter
        // the program; emptied on the main thread by logPendingXErrors.
        const unsigned MaxPendingErrors = 16;
        // Sixteen fixed rows of 256 bytes, so the handler allocates nothing.
        char pendingErrors[MaxPendingErrors][256];
        unsigned pendingCount = 0;
        unsigned droppedCount = 0;
        unsigned totalCount = 0;
        unsigned long watchedWindow = 0;
        bool watchedWindowFailed = false;
        // Written by the end-signal handler on whichever thread takes the signal, read by the
        // loop's thread: an atomic that needs no lock is safe in a signal handler.
        std::atomic<int> endSignal{0};
        static_assert(std::atomic<int>::is_always_lock_free, "the end-signal note is set in a signal handler");

        void onEndSignal(int)
        {
            // Several signals leave the same 1: the flag tells only that at least one came.
            endSignal.store(1);
            // The signal may come to another thread than the loop's, which then sleeps on.
            CLoopWake::getInstance().wake();
        }

        int onXError(Display* display, XErrorEvent* error)
        {
            // The count grows before the table check, so getXErrorCount includes errors that were
            // dropped.
            ++totalCount;
            if (watchedWindow != 0 && error->resourceid == watchedWindow)
                watchedWindowFailed = true;
            if (pendingCount >= MaxPendingErrors)
            {
                ++droppedCount;
                return 0;
            }
            char text[160] = {0};
            // The description is capped at 159 characters so that the formatted row, numbers
            // included, fits in its 256 bytes.
            XGetErrorText(display, error->error_code, text, sizeof(text) - 1);
            std::snprintf(pendingErrors[pendingCount], sizeof(pendingErrors[0]),
                          "X error %d (%s), request %d.%d, serial %lu", static_cast<int>(error->error_code), text,
                          static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->serial);
            ++pendingCount;
            // Returning from the handler lets the program go on; Xlib ignores the value returned.
            return 0;
        }
    }

    void installXErrorHandler() { XSetErrorHandler(onXError); }

    void logPendingXErrors()
    {
        // Both counts are read and reset before any logging, so the next call reports only errors
        // seen after this point. totalCount is never reset.
        const unsigned count = pendingCount;
        const unsigned dropped = droppedCount;
        pendingCount = 0;
        droppedCount = 0;
        for (unsigned i = 0; i < count; ++i)
        {
            const std::wstring line = L"XErrorHandler: " + toWideString(pendingErrors[i]) + L"; going on";
            logMessage(line.c_str(), irr::ELL_WARNING);
        }
        if (dropped > 0)
        {
            const std::wstring line = L"XErrorHandler: " + std::to_wstring(dropped) + L" more X errors not shown";
            logMessage(line.c_str(), irr::ELL_WARNING);
        }
    }

    unsigned getXErrorCount() { return totalCount; }

    std::string makeRelativeFilename(const std::string& file, const std::string& directory)
    {
        if (file.empty())
            return file;
        // lexically_normal removes "." and "a/.." steps: "./x/../y" becomes "y".
        const std::filesystem::path name = std::filesystem::path(file).lexically_normal();
        if (!name.is_absolute())
            return name.generic_string();
        const std::filesystem::path base = std::filesystem::path(directory).lexically_normal();
        if (!base.is_absolute())
            return name.generic_string();
        // Trace: "/a/b/c.txt" against "/a" gives "b/c.txt", and against "/a/x" it gives
        // "../b/c.txt". When lexically_relative finds no relative form it returns an empty path,
        // and the absolute name is kept.
        const std::filesystem::path relative = name.lexically_relative(base);
        return relative.empty() ? name.generic_string() : relative.generic_string();
    }

    void watchXWindow(unsigned long window)
    {
        // The failure flag is cleared so that a newly watched window does not carry the previous
        // window's failure.
        watchedWindow = window;
        watchedWindowFailed = false;
    }

    bool watchedXWindowFailed() { return watchedWindowFailed; }

    bool takeXExposures(void* display, unsigned long window)
    {
        if (display == nullptr || window == 0)
            return false;
        Display* connection = static_cast<Display*>(display);
        bool exposed = false;
        XEvent event;
        // Reads what the server has sent so far without waiting for more.
        while (XCheckTypedWindowEvent(connection, window, Expose, &event))
            exposed = true;
        return exposed;
    }

    bool takeXDestroyed(void* display, unsigned long window)
    {
        if (display == nullptr || window == 0)
            return false;
        XEvent event;
        // Reads what the server has sent so far without waiting for more.
        return XCheckTypedWindowEvent(static_cast<Display*>(display), window, DestroyNotify, &event) == True;
    }

    ELoopWake waitForXEvents(void* display, int milliseconds)
    {
        CLoopWake& loopWake = CLoopWake::getInstance();
        // Without an eventfd a thread's news would never end the wait: the wait stays short.
        if (loopWake.getDescriptor() < 0 && (milliseconds < 0 || milliseconds > CLoopWake::FallbackWaitMilliseconds))
            milliseconds = CLoopWake::FallbackWaitMilliseconds;
        Display* connection = static_cast<Display*>(display);
        // Flushes the requests and counts what was read already.
        if (connection != nullptr && XPending(connection) > 0)
            return ELW_X_INPUT;
        pollfd watched[2] = {};
        nfds_t count = 0;
        watched[count].fd = loopWake.getDescriptor();
        watched[count].events = POLLIN;
        if (watched[count].fd >= 0)
            ++count;
        // xAt is the X connection's slot in the poll array: 1 when the wake descriptor is watched,
        // else 0.
        const nfds_t xAt = count;
        if (connection != nullptr)
        {
            watched[count].fd = ConnectionNumber(connection);
            watched[count].events = POLLIN;
            ++count;
        }
        // With nothing to watch, poll only sleeps for the time given.
        const int ready = ::poll(count != 0 ? watched : nullptr, count, milliseconds < 0 ? -1 : milliseconds);
        // A wake-up is taken at once: news that comes after it wakes the next wait.
        const bool woken = loopWake.take();
        // A failed poll is typically EINTR from a signal taken on this thread.
        if (ready < 0)
            return ELW_INTERRUPTED;
        // Input, a hang-up or an error on the X connection is reported as ELW_X_INPUT, ahead of a
        // wake.
        if (connection != nullptr && (watched[xAt].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            return ELW_X_INPUT;
        if (woken)
            return ELW_WOKEN;
        // ready > 0 with no X news means the wake descriptor was ready.
        return ready == 0 ? ELW_TIME : ELW_WOKEN;
    }

    void installEndSignalHandlers()
    {
        // The handler's wake-up exists before the handler can run.
        CLoopWake::getInstance();
        struct sigaction action;
        // Zeroing leaves sa_flags at 0, so SA_RESTART is not set and a blocking poll on the
        // signalled thread returns early.
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        // The terminal that started the program closed: the session is kept as at any end.
        sigaction(SIGHUP, &action, nullptr);
    }

    bool endSignalReceived() { return endSignal.load() != 0; }

    void keepOpenGlDriversLoaded()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Visits each loaded module. RTLD_NOLOAD only adds a reference to a module that is already
        // loaded, and RTLD_NODELETE keeps it mapped after its last dlclose.
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, size_t, void*) -> int {
                if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                // Returning 0 continues the walk over the remaining modules.
                return 0;
            },
            nullptr);
#endif
    }
}
