#pragma once

namespace vostrel
{
    class IMainClass;

    // Whether the program was asked to end while its own loop does not run yet (the set-up
    // steps): the window's X connection is flushed and read, so a WM_DELETE_WINDOW that has
    // arrived is taken (it closes the device, as in the loop) and the client messages read so
    // far are logged; or SIGTERM / SIGINT has come. Without a window (a null device) only the
    // signals count. When true, the log says where the start-up ends: the part of it
    // ("initApplication", "initGame") and the last step that ran (null: none yet). The caller
    // skips what is left; the main loop then ends at its first step, the way every close ends.
    bool isCloseRequested(IMainClass* main, const char* startUpPart, const char* lastStep);
}
