#include "helpers/nameNextMappedWindow.h"
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <string>

namespace vostrel
{
    namespace
    {
        // The name the next mapped window takes; empty: none.
        std::string& nextWindowName()
        {
            static std::string name;
            return name;
        }
    }

    void nameNextMappedWindow(const char* name) { nextWindowName() = name != nullptr ? name : ""; }
}

// The program's own XMapRaised comes before the X library's in the lookup of every library (the
// executable is searched first), so the engine's call of it reaches this one; it names the
// window when a name waits, then maps it with the library's own function.
extern "C" int XMapRaised(Display* display, Window window)
{
    using MapRaised = int (*)(Display*, Window);
    static const MapRaised mapRaised = reinterpret_cast<MapRaised>(dlsym(RTLD_NEXT, "XMapRaised"));
    std::string& name = vostrel::nextWindowName();
    if (!name.empty() && display != nullptr)
    {
        // Closable first, then named: whoever finds the window by its name finds the window
        // manager's close on it too. (The engine asks for WM_DELETE_WINDOW only where the atom
        // exists already, which on a server without a window manager it may not.)
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteWindow, 1);
        XStoreName(display, window, name.c_str());
        name.clear();
    }
    return mapRaised != nullptr ? mapRaised(display, window) : 0;
}
