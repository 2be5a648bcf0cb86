#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <dimension2d.h>

struct xcb_connection_t;

namespace vostrel
{
    // A connection of the program's own to the X display of $DISPLAY, held while the engine
    // device is being created. An X server started without -noreset resets whenever its last
    // client leaves; the engine's mode probe opens and closes a connection of its own, and on a
    // server with no other client the window's connection then meets the reset and is refused.
    // While this connection is open the server keeps its state. It also tells the screen's size,
    // which the engine knows only through the video-mode extension.
    //
    // Opening is bounded: a server caught in the middle of its reset may take the connection
    // and never answer it. A local display (":N", "unix:N") is reached through a socket of our
    // own, so a server that has not answered the connection set-up within the deadline is cut
    // off and the connection reports that it did not answer. Other display names (a host, a
    // socket path) are opened the library's way, without a deadline.
    class CXDisplayConnection
    {
    public:
        static constexpr std::chrono::milliseconds DefaultAnswerDeadline{10000};

        // Opens the connection (none when there is no display, it refuses or does not answer in
        // time; see getError).
        explicit CXDisplayConnection(std::chrono::milliseconds answerDeadline = DefaultAnswerDeadline);
        ~CXDisplayConnection();

        CXDisplayConnection(const CXDisplayConnection&) = delete;
        CXDisplayConnection& operator=(const CXDisplayConnection&) = delete;

        bool isOpen() const { return connection != nullptr; }
        // The size of the display's screen in pixels; 0 x 0 without a connection.
        irr::core::dimension2du getScreenSize() const;
        // Why the connection failed: the display's name and the reason.
        const std::string& getError() const { return error; }

    private:
        struct Disconnect
        {
            void operator()(xcb_connection_t* open) const;
        };

        std::unique_ptr<xcb_connection_t, Disconnect> connection;
        int screenNumber;
        std::string displayName;
        std::string error;
    };
}
