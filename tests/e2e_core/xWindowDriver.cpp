// Test driver for the real program under an X server: starts the command, watches the screen for
// the top-level window with the given title and, once it is mapped, closes it the way a window
// manager does (a WM_DELETE_WINDOW client message). If the program ends by itself first, that is
// reported too. Prints "window <width>x<height>" for the window found and returns the program's
// exit status; 3 when no such window appeared, 4 on a time-out (the program is then killed, and
// the driver says what it was still waiting for).
// With XWINDOW_DRIVER_CHECK set, that shell command runs once the window is mapped, before it is
// closed, with WINDOW_ID holding the window's id in decimal; a non-zero status fails the run (6).
// A server that does not answer the driver's own connection within 10 s gives status 7.
// XWINDOW_DRIVER_CLOSE picks another way to end it: "destroy" (XDestroyWindow from outside),
// "sigterm", "sigint" or "sighup" (the signal to the program; SIGHUP as when its terminal closes).
// With XWINDOW_DRIVER_FOREIGN set to a file (the one the program's output goes to), three other
// client messages go first: WM_PROTOCOLS carrying WM_TAKE_FOCUS, a WM_CHANGE_STATE, and a
// WM_PROTOCOLS carrying WM_DELETE_WINDOW but naming another window. The real close follows once
// that file holds the program's line for each of them ("ignored a client message"); a program
// that ends before is reported as having ended by itself. After a WM_DELETE_WINDOW the driver
// prints "exit after close <seconds>", the time from the close to the program's end.
// With XWINDOW_DRIVER_READY set to a file (the one the program's output goes to), the close (and
// the check before it) waits until that file holds the program's line for its first frame, so
// that the close finds the program started, however long its start-up takes;
// XWINDOW_DRIVER_READY_TEXT names another line to wait for.
//
// Usage: xWindowDriver <title> <timeout seconds> <close after ms | -1 to never close> -- <command> [args...]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    int ignoreErrors(Display*, XErrorEvent*) { return 0; }

    // The window's title, or "" when it has none (yet) or is gone.
    std::string titleOf(Display* display, Window window)
    {
        XTextProperty property;
        std::string title;
        if (XGetWMName(display, window, &property) != 0 && property.value != nullptr)
        {
            title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return title;
    }

    // How often the text occurs in the file (0 when it cannot be read).
    int countInFile(const char* path, const char* text)
    {
        std::ifstream file(path);
        std::string line;
        int count = 0;
        while (std::getline(file, line))
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    void sendClientMessage(Display* display, Window to, Window named, const char* type, long first)
    {
        XEvent message;
        std::memset(&message, 0, sizeof(message));
        message.xclient.type = ClientMessage;
        message.xclient.window = named;
        message.xclient.message_type = XInternAtom(display, type, False);
        message.xclient.format = 32;
        message.xclient.data.l[0] = first;
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, to, False, NoEventMask, &message);
    }

    const int ForeignMessages = 3;
}

int main(int argc, char** argv)
{
    if (argc < 6 || std::strcmp(argv[4], "--") != 0)
    {
        std::fprintf(stderr, "usage: %s <title> <timeout s> <close after ms> -- <command> [args...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const double timeout = std::atof(argv[2]);
    const long closeAfterMs = std::atol(argv[3]);

    // A server that resets (its last client has just left) may take the connection and never
    // answer it: such a start says so with status 7, and the caller may try again.
    signal(SIGALRM, [](int) {
        static const char text[] = "xWindowDriver: the X server did not answer the connection\n";
        (void)!write(2, text, sizeof(text) - 1);
        _exit(7);
    });
    alarm(10);
    Display* display = XOpenDisplay(nullptr);
    alarm(0);
    if (display == nullptr)
    {
        std::fprintf(stderr, "xWindowDriver: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = fork();
    if (child == 0)
    {
        execvp(argv[5], argv + 5);
        std::perror("xWindowDriver: exec");
        _exit(127);
    }

    const auto start = std::chrono::steady_clock::now();
    Window found = 0;
    bool mapped = false;
    bool closeSent = false;
    std::chrono::steady_clock::time_point mappedAt;
    int status = 0;
    bool ended = false;
    bool checkFailed = false;
    const char* foreignLog = std::getenv("XWINDOW_DRIVER_FOREIGN");
    const bool foreignFirst = foreignLog != nullptr && foreignLog[0] != 0;
    const char* readyLog = std::getenv("XWINDOW_DRIVER_READY");
    const bool waitForReady = readyLog != nullptr && readyLog[0] != 0;
    bool ready = !waitForReady;
    const char* readyText = std::getenv("XWINDOW_DRIVER_READY_TEXT");
    if (readyText == nullptr || readyText[0] == 0)
        readyText = "the first frame is on the screen";
    bool foreignSent = false;
    std::chrono::steady_clock::time_point closeSentAt;

    auto consider = [&](Window window) {
        if (found != 0)
            return;
        // Under the grab the window cannot change or vanish between the select and the query.
        XGrabServer(display);
        XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
        const std::string title = titleOf(display, window);
        XWindowAttributes attributes;
        const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
        XUngrabServer(display);
        XSync(display, False);
        if (exists && title == wanted)
        {
            found = window;
            mapped = attributes.map_state == IsViewable;
            mappedAt = std::chrono::steady_clock::now();
            std::printf("window %dx%d\n", attributes.width, attributes.height);
            std::fflush(stdout);
        }
    };

    while (!ended)
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type)
            {
            case CreateNotify:
                if (event.xcreatewindow.parent == root)
                    consider(event.xcreatewindow.window);
                break;
            case PropertyNotify:
                if (event.xproperty.atom == XA_WM_NAME)
                    consider(event.xproperty.window);
                break;
            case MapNotify:
                if (event.xmap.window == found && !mapped)
                {
                    mapped = true;
                    mappedAt = std::chrono::steady_clock::now();
                }
                break;
            default: break;
            }
        }

        if (!ready && mapped && countInFile(readyLog, readyText) > 0)
        {
            ready = true;
            // The time before the close counts from the first frame.
            mappedAt = std::chrono::steady_clock::now();
        }
        const bool closeDue = found != 0 && mapped && ready && !closeSent && closeAfterMs >= 0 &&
                              std::chrono::steady_clock::now() - mappedAt >= std::chrono::milliseconds(closeAfterMs);
        if (closeDue && foreignFirst && !foreignSent)
        {
            sendClientMessage(display, found, found, "WM_PROTOCOLS", XInternAtom(display, "WM_TAKE_FOCUS", False));
            sendClientMessage(display, found, found, "WM_CHANGE_STATE", IconicState);
            sendClientMessage(display, found, root, "WM_PROTOCOLS", XInternAtom(display, "WM_DELETE_WINDOW", False));
            XFlush(display);
            foreignSent = true;
            std::printf("foreign messages sent\n");
            std::fflush(stdout);
        }
        if (closeDue && (!foreignFirst || countInFile(foreignLog, "ignored a client message") >= ForeignMessages))
        {
            const char* check = std::getenv("XWINDOW_DRIVER_CHECK");
            if (check != nullptr && check[0] != 0)
            {
                setenv("WINDOW_ID", std::to_string(static_cast<unsigned long>(found)).c_str(), 1);
                const int result = std::system(check);
                std::printf("check status %d\n", result);
                std::fflush(stdout);
                if (result != 0)
                    checkFailed = true;
            }
            const char* how = std::getenv("XWINDOW_DRIVER_CLOSE");
            const std::string way = how != nullptr ? how : "";
            if (way == "destroy")
                XDestroyWindow(display, found);
            else if (way == "sigterm" || way == "sigint" || way == "sighup")
                kill(child, way == "sigterm" ? SIGTERM : way == "sigint" ? SIGINT : SIGHUP);
            XEvent message;
            std::memset(&message, 0, sizeof(message));
            message.xclient.type = ClientMessage;
            message.xclient.window = found;
            message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            message.xclient.format = 32;
            message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            message.xclient.data.l[1] = CurrentTime;
            if (way.empty())
                XSendEvent(display, found, False, NoEventMask, &message);
            XFlush(display);
            closeSent = true;
            closeSentAt = std::chrono::steady_clock::now();
            std::printf("closing\n");
            std::fflush(stdout);
        }

        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
        {
            if (closeSent)
            {
                const std::chrono::duration<double> toExit = std::chrono::steady_clock::now() - closeSentAt;
                std::printf("exit after close %.3f\n", toExit.count());
            }
            ended = true;
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() > timeout)
        {
            // Say what the run was waiting for when the deadline passed.
            std::string waitingFor;
            if (found == 0)
                waitingFor = "a window titled \"" + wanted + "\"";
            else if (!mapped)
                waitingFor = "the window to be mapped";
            else if (!ready)
                waitingFor = std::string("the program's line \"") + readyText + "\"";
            else if (!closeSent && foreignSent)
                waitingFor = "the program to say that it ignored the other client messages";
            else if (!closeSent)
                waitingFor = "the program to end by itself";
            else
                waitingFor = "the program to end after it was asked to close";
            std::fprintf(stderr, "xWindowDriver: time-out after %.0f s waiting for %s; killing the program\n", timeout,
                         waitingFor.c_str());
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            XCloseDisplay(display);
            return 4;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);

    if (!closeSent)
        std::printf("ended by itself\n");
    if (found == 0)
    {
        std::fprintf(stderr, "xWindowDriver: no window titled \"%s\" appeared\n", wanted.c_str());
        return 3;
    }
    if (WIFEXITED(status))
    {
        std::printf("exit %d\n", WEXITSTATUS(status));
        if (checkFailed)
            return 6;
        return WEXITSTATUS(status);
    }
    std::printf("killed by signal %d\n", WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    return 5;
}
