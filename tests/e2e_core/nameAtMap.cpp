// Preloaded into the program (LD_PRELOAD) by nameAtMapTest.sh: the X library's map calls pass
// through here first, and for a top-level window the names it has on the server at that instant
// are written to the file $NAME_AT_MAP_LOG, one line a map, before the window is mapped:
//     map <window> WM_NAME=<name> _NET_WM_NAME=<name>
// The questions go over the program's own connection, so the server answers them after every
// request the program made before the map and before the map itself: what it writes is the
// window's name as it is mapped, as a window manager or the desktop sees it then.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <dlfcn.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    std::string wmName(Display* display, Window window)
    {
        XTextProperty property;
        std::string name;
        if (XGetWMName(display, window, &property) != 0 && property.value != nullptr)
        {
            name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return name;
    }

    std::string netWmName(Display* display, Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data != nullptr)
        {
            if (format == 8)
                name.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return name;
    }

    void noteMap(Display* display, Window window)
    {
        const char* path = std::getenv("NAME_AT_MAP_LOG");
        if (display == nullptr || path == nullptr || path[0] == 0)
            return;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return;
        if (children != nullptr)
            XFree(children);
        if (parent != root)
            return;
        const std::string line = "map " + std::to_string(window) + " WM_NAME=" + wmName(display, window) +
                                 " _NET_WM_NAME=" + netWmName(display, window) + "\n";
        if (FILE* file = std::fopen(path, "a"))
        {
            std::fputs(line.c_str(), file);
            std::fclose(file);
        }
    }

    template <class Function>
    Function next(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    }
}

extern "C" int XMapRaised(Display* display, Window window)
{
    using Map = int (*)(Display*, Window);
    static const Map map = next<Map>("XMapRaised");
    noteMap(display, window);
    return map != nullptr ? map(display, window) : 0;
}

extern "C" int XMapWindow(Display* display, Window window)
{
    using Map = int (*)(Display*, Window);
    static const Map map = next<Map>("XMapWindow");
    noteMap(display, window);
    return map != nullptr ? map(display, window) : 0;
}
