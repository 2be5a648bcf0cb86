#include "helpers/CXDisplayConnection.h"
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <X11/Xlib.h>

namespace vostrel
{
    namespace
    {
        // One connection attempt, shared with the thread that makes it.
        struct SPendingConnection
        {
            std::mutex mutex;
            std::condition_variable finished;
            Display* display = nullptr;
            int reason = 0;
            bool done = false;
            bool abandoned = false;
        };
    }

    CXDisplayConnection::CXDisplayConnection(unsigned timeoutMs) : display(nullptr), timedOut(false)
    {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || name[0] == 0)
        {
            error = "no X display is set (DISPLAY is empty)";
            return;
        }
        // A server in the middle of a reset can take a connection and never answer it: the
        // attempt runs on a thread of its own and is given up after the time-out (the thread
        // then closes what it gets, if it ever gets it).
        auto pending = std::make_shared<SPendingConnection>();
        std::thread([pending] {
            errno = 0;
            Display* opened = XOpenDisplay(nullptr);
            const int reason = errno;
            std::lock_guard<std::mutex> lock(pending->mutex);
            if (pending->abandoned)
            {
                if (opened != nullptr)
                    XCloseDisplay(opened);
            }
            else
            {
                pending->display = opened;
                pending->reason = reason;
            }
            pending->done = true;
            pending->finished.notify_all();
        }).detach();
        std::unique_lock<std::mutex> lock(pending->mutex);
        if (!pending->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pending->done; }))
        {
            pending->abandoned = true;
            timedOut = true;
            error = std::string("the X display \"") + name + "\" did not answer within " + std::to_string(timeoutMs) +
                    " ms";
            return;
        }
        display = pending->display;
        if (display == nullptr)
        {
            error = std::string("the X display \"") + name + "\" refused the connection";
            if (pending->reason != 0)
                error += std::string(" (") + std::strerror(pending->reason) + ")";
        }
    }

    CXDisplayConnection::~CXDisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay(static_cast<Display*>(display));
    }

    irr::core::dimension2du CXDisplayConnection::getScreenSize() const
    {
        if (display == nullptr)
            return irr::core::dimension2du(0, 0);
        Display* x = static_cast<Display*>(display);
        const int screen = DefaultScreen(x);
        const int width = DisplayWidth(x, screen);
        const int height = DisplayHeight(x, screen);
        if (width <= 0 || height <= 0)
            return irr::core::dimension2du(0, 0);
        return irr::core::dimension2du(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
    }
}
