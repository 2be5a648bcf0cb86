// Times a program's start as a person sees it, the same way for every program: it starts the
// command and watches the X server ($DISPLAY) from before the start.
//   - "mapped": the first MapNotify of a top-level window that is viewable (InputOutput, not
//     override-redirect, mapped) and whose X client belongs to the program (its process or a
//     child of it: the server names each client's process through the X-Resource extension);
//   - "drawn": the first time the screen's pixels inside that window show a picture: they differ
//     from what the screen showed there at the map, and are not one colour (a cleared window,
//     a painted background). The screen is read in 16 rows across the window, every 2 ms.
// Prints, in seconds from the start of the command:
//     pid <pid>
//     mapped <seconds> <window> <width>x<height>
//     drawn <seconds>
// and then ends the program (SIGTERM, after 10 s SIGKILL), unless --stay: then it waits for
// the program to end, and a SIGTERM to the watcher is passed on to it. "timeout" is printed
// when a time did not come within the deadline. With --mapped-only it does not wait for a drawn
// frame (a program that draws nothing).
// usage: windowWatch [--stay] [--mapped-only] <deadline seconds> -- <command> [args...]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/XResproto.h>
// The X library's internal header defines these as macros.
#undef min
#undef max
#include <algorithm>

namespace
{
    int ignoreErrors(Display*, XErrorEvent*) { return 0; }

    volatile std::sig_atomic_t terminateRequested = 0;
    void onTerminate(int) { terminateRequested = 1; }

    // The process of the client that made the resource (X-Resource 1.2); 0 when unknown.
    pid_t clientPid(Display* dpy, int major, XID resource)
    {
        LockDisplay(dpy);
        xXResQueryClientIdsReq* request;
        GetReq(XResQueryClientIds, request);
        request->reqType = static_cast<CARD8>(major);
        request->XResReqType = X_XResQueryClientIds;
        request->numSpecs = 1;
        request->length += sz_xXResClientIdSpec / 4;
        xXResClientIdSpec spec;
        spec.client = static_cast<CARD32>(resource);
        spec.mask = X_XResLocalClientPIDMask;
        const long specBytes = sz_xXResClientIdSpec;
        Data(dpy, reinterpret_cast<const char*>(&spec), specBytes);
        xXResQueryClientIdsReply reply;
        pid_t pid = 0;
        if (_XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse))
        {
            std::vector<CARD32> data(reply.length);
            if (!data.empty())
                _XRead(dpy, reinterpret_cast<char*>(data.data()), static_cast<long>(reply.length) * 4);
            // Each value: the spec (client, mask), the length, then that many CARD32.
            std::size_t at = 0;
            for (CARD32 i = 0; i < reply.numIds && at + 3 <= data.size(); ++i)
            {
                const CARD32 mask = data[at + 1];
                const CARD32 length = data[at + 2];
                if ((mask & X_XResLocalClientPIDMask) != 0 && length >= 1 && at + 3 < data.size())
                    pid = static_cast<pid_t>(data[at + 3]);
                at += 3 + length;
            }
        }
        UnlockDisplay(dpy);
        SyncHandle();
        return pid;
    }

    // The process or one of its descendants.
    bool belongsTo(pid_t pid, pid_t ancestor)
    {
        for (int depth = 0; pid > 1 && depth < 64; ++depth)
        {
            if (pid == ancestor)
                return true;
            char path[64];
            std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
            FILE* file = std::fopen(path, "r");
            if (file == nullptr)
                return false;
            char text[1024] = {};
            const std::size_t got = std::fread(text, 1, sizeof(text) - 1, file);
            std::fclose(file);
            text[got] = 0;
            const char* close = std::strrchr(text, ')');
            int parent = 0;
            if (close == nullptr || std::sscanf(close + 1, " %*c %d", &parent) != 1)
                return false;
            pid = parent;
        }
        return false;
    }

    // 16 rows of the screen across the window (from the root window: what is on the screen).
    std::vector<unsigned long> sampleRows(Display* display, Window root, int x, int y, int width, int height)
    {
        std::vector<unsigned long> pixels;
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const int left = std::max(0, x), right = std::min(screenWidth, x + width);
        if (right <= left)
            return pixels;
        for (int row = 0; row < 16; ++row)
        {
            const int at = y + (2 * row + 1) * height / 32;
            if (at < 0 || at >= screenHeight)
                continue;
            XImage* image =
                XGetImage(display, root, left, at, static_cast<unsigned>(right - left), 1, AllPlanes, ZPixmap);
            if (image == nullptr)
                continue;
            for (int i = 0; i < right - left; ++i)
                pixels.push_back(XGetPixel(image, i, 0) & 0xffffff);
            XDestroyImage(image);
        }
        return pixels;
    }

    bool oneColour(const std::vector<unsigned long>& pixels)
    {
        for (unsigned long p : pixels)
            if (p != pixels.front())
                return false;
        return true;
    }
}

int main(int argc, char** argv)
{
    int arg = 1;
    bool stay = false;
    bool mappedOnly = false;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0 && argv[arg][2] != 0; ++arg)
    {
        if (std::strcmp(argv[arg], "--stay") == 0)
            stay = true;
        else if (std::strcmp(argv[arg], "--mapped-only") == 0)
            mappedOnly = true;
    }
    if (argc - arg < 3 || std::strcmp(argv[arg + 1], "--") != 0)
    {
        std::fprintf(stderr, "usage: windowWatch [--stay] [--mapped-only] <deadline seconds> -- <command> [args...]\n");
        return 2;
    }
    const double deadline = std::atof(argv[arg]);
    char** command = argv + arg + 2;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "windowWatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    int major = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "X-Resource", &major, &firstEvent, &firstError))
    {
        std::fprintf(stderr, "windowWatch: the server has no X-Resource extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        execvp(command[0], command);
        std::_Exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(child));
    std::fflush(stdout);
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<unsigned long> atMap;
    bool drawn = false;
    int status = 0;
    bool ended = false;
    while (!drawn && !ended && !terminateRequested && seconds() < deadline)
    {
        while (window == 0 && XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes) == 0 ||
                attributes.map_state != IsViewable || attributes.c_class != InputOutput)
                continue;
            const pid_t owner = clientPid(display, major, event.xmap.window);
            if (owner == 0 || !belongsTo(owner, child))
                continue;
            const double mappedAt = seconds();
            window = event.xmap.window;
            Window unused;
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &unused);
            width = attributes.width;
            height = attributes.height;
            atMap = sampleRows(display, root, x, y, width, height);
            std::printf("mapped %.4f 0x%lx %dx%d\n", mappedAt, static_cast<unsigned long>(window), width, height);
            std::fflush(stdout);
        }
        if (window != 0 && mappedOnly)
            break;
        if (window != 0)
        {
            const std::vector<unsigned long> now = sampleRows(display, root, x, y, width, height);
            if (!now.empty() && now != atMap && !oneColour(now))
            {
                drawn = true;
                std::printf("drawn %.4f\n", seconds());
                std::fflush(stdout);
                break;
            }
        }
        if (waitpid(child, &status, WNOHANG) == child)
            ended = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!drawn && !(mappedOnly && window != 0))
    {
        std::printf("timeout %s\n", window == 0 ? "mapped" : "drawn");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    if (!ended && stay)
    {
        while (!terminateRequested && waitpid(child, &status, WNOHANG) != child)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (terminateRequested)
            kill(child, SIGTERM);
        else
            ended = true;
    }
    if (!ended)
    {
        kill(child, SIGTERM);
        for (int i = 0; i < 1000 && waitpid(child, &status, WNOHANG) != child; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(child, &status, WNOHANG) == 0)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }
    return drawn || (mappedOnly && window != 0) ? 0 : 1;
}
