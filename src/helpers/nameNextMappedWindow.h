#pragma once

namespace vostrel
{
    // The next window this process maps with XMapRaised gets this name (WM_NAME) just before it
    // is mapped, and the window manager's close (WM_PROTOCOLS holding WM_DELETE_WINDOW) before
    // the name; null (or an empty name) forgets a name that no window took. The engine makes its
    // window and maps it at once, and only afterwards starts OpenGL in it (a context of the
    // software driver takes tens of milliseconds) and lets the program set its caption: with a
    // name set here the window carries its name from its first moment on the screen, for the
    // player's desktop as for a window manager. Main thread only.
    void nameNextMappedWindow(const char* name);
}
