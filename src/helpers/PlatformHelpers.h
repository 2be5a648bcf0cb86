#pragma once
#include <string>
#include <vector>
#include <irrTypes.h>

namespace vostrel
{
    // The per-user folder that holds "setup.xml" and "replay.xml": $XDG_DATA_HOME (when set and
    // absolute), else $HOME/.local/share, followed by "VostrelGames/", the application folder and
    // the application sub-folder, with a trailing slash. Missing levels are created one by one.
    // Empty when there is no home (HOME set but empty, or unset and unknown to the system).
    std::string getUserFolder();
    // The file of that name in the folder, joined with one separator; "" for an empty folder
    // (never a file at the root of the file system).
    std::string joinFilePath(const std::string& folder, const std::string& fileName);
    // The file of that name in the per-user folder; "" when there is no per-user folder.
    std::string getUserFilePath(const std::string& fileName);

    // The text without any of the characters / < > : " \ | ? *
    std::string cleanFileName(const std::string& name);

    // The file name relative to the directory, worked out on the names alone (nothing is looked
    // up on disk, so names that exist only inside a mounted archive stay as they are): a relative
    // name is only tidied ("./" and "a/../" steps removed); an absolute one inside the directory
    // loses the directory's part, one outside it gets "../" steps; empty input stays empty.
    std::string makeRelativeFilename(const std::string& file, const std::string& directory);

    // The system fonts folder ("/usr/share/fonts"; the fonts sit in its sub-folders).
    std::string getFontFolder();

    // The roots of the file system: one entry, "/".
    std::vector<std::wstring> getDriveList();

    // The value in decimal into the buffer; 0 on success, an errno value when it does not fit.
    int intToWideText(irr::s32 value, wchar_t* buffer, irr::s32 size);

    // The local date of the time value as "%d %b %Y"; the number of characters written (0 on failure).
    int formatDate(irr::u32 time, char* buffer, irr::s32 size);

    // Installs the X error handler: an X protocol error (the engine installs no handler of its
    // own, so Xlib would end the process) is kept and logged later by logPendingXErrors.
    // Call before the engine device is created.
    void installXErrorHandler();
    // Logs the X errors seen since the last call (main thread, outside any Xlib call).
    void logPendingXErrors();
    // The number of X errors seen since the handler was installed.
    unsigned getXErrorCount();
    // The program's own window (0: none). An X error on it (it was destroyed from outside, for
    // one) is noted, and watchedXWindowFailed tells so from then on.
    void watchXWindow(unsigned long window);
    bool watchedXWindowFailed();
    // Takes the window's Expose events off the queue of the display (an Xlib Display*,
    // borrowed; null: none) and tells whether there was one: part of the window was uncovered
    // and has to be drawn again. The engine's own event loop drops them unseen, so call it
    // before the engine's run.
    bool takeXExposures(void* display, unsigned long window);
    // Takes the notice that the window was destroyed (from outside: the engine's loop does not
    // look at it) off the display's event queue; true when there was one.
    bool takeXDestroyed(void* display, unsigned long window);
    // What ended a wait of waitForXEvents: the time given passed; the display has events, or
    // its connection has news; CLoopWake::wake (a thread, a signal handler); a signal came to
    // this thread.
    enum ELoopWake
    {
        ELW_TIME,
        ELW_X_INPUT,
        ELW_WOKEN,
        ELW_INTERRUPTED,
    };
    // Waits until the display (an Xlib Display*, borrowed; null: none) has an event for the
    // program, until the loop's wake-up (CLoopWake) is woken, or for at most the given
    // milliseconds (negative: no limit); at once when events are queued already. The wake-up is
    // taken (cleared) when the wait ends.
    ELoopWake waitForXEvents(void* display, int milliseconds);

    // SIGTERM, SIGINT and SIGHUP no longer end the process at once: they are noted, the main
    // loop's wait is woken (CLoopWake), and the loop ends cleanly when endSignalReceived tells so
    // (settings written, status 0).
    void installEndSignalHandlers();
    bool endSignalReceived();

    // Sanitizer builds only (nothing otherwise): the loaded OpenGL drivers ("*_dri.so") stay
    // loaded to the end of the process. libGL unloads its driver at exit, and the leak checker
    // then can neither read the driver's thread-local storage nor name the driver's module.
    // Call once an OpenGL device exists.
    void keepOpenGlDriversLoaded();
}
