#pragma once
#include <string>
#include <dimension2d.h>

namespace vostrel
{
    // A connection of the program's own to the X display of $DISPLAY, held while the engine
    // device is being created. An X server started without -noreset resets whenever its last
    // client leaves; the engine's mode probe opens and closes a connection of its own, and on a
    // server with no other client the window's connection then meets the reset and is refused.
    // While this connection is open the server keeps its state. It also tells the screen's size,
    // which the engine knows only through the video-mode extension.
    class CXDisplayConnection
    {
    public:
        // Opens the connection (none when there is no display or it refuses; see getError).
        CXDisplayConnection();
        ~CXDisplayConnection();

        CXDisplayConnection(const CXDisplayConnection&) = delete;
        CXDisplayConnection& operator=(const CXDisplayConnection&) = delete;

        bool isOpen() const { return display != nullptr; }
        // The size of the default screen in pixels; 0 x 0 without a connection.
        irr::core::dimension2du getScreenSize() const;
        // Why the connection failed: the display's name and the system's reason.
        const std::string& getError() const { return error; }

    private:
        void* display;
        std::string error;
    };
}
