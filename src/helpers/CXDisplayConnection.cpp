#include "helpers/CXDisplayConnection.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <X11/Xlib.h>

namespace vostrel
{
    CXDisplayConnection::CXDisplayConnection() : display(nullptr)
    {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || name[0] == 0)
        {
            error = "no X display is set (DISPLAY is empty)";
            return;
        }
        errno = 0;
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
        {
            const int reason = errno;
            error = std::string("the X display \"") + name + "\" refused the connection";
            if (reason != 0)
                error += std::string(" (") + std::strerror(reason) + ")";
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
