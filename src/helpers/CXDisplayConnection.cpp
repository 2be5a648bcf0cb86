#include "helpers/CXDisplayConnection.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vostrel
{
    namespace
    {
        // The parts of a display name "[host]:number[.screen]" that tell where the server is.
        struct SDisplayAddress
        {
            bool parsed = false;
            bool local = false; // no host, or "unix": the server's socket on this machine
            std::string number;
            int screen = 0;
        };

        SDisplayAddress parseDisplayName(const std::string& name)
        {
            SDisplayAddress address;
            const std::string::size_type colon = name.rfind(':');
            if (colon == std::string::npos || name.find('/') != std::string::npos)
                return address;
            const std::string host = name.substr(0, colon);
            const std::string rest = name.substr(colon + 1);
            const std::string::size_type dot = rest.find('.');
            address.number = rest.substr(0, dot);
            if (address.number.empty() || address.number.size() > 6 ||
                address.number.find_first_not_of("0123456789") != std::string::npos)
                return address;
            if (dot != std::string::npos)
            {
                const std::string screen = rest.substr(dot + 1);
                if (screen.empty() || screen.size() > 4 || screen.find_first_not_of("0123456789") != std::string::npos)
                    return address;
                address.screen = std::atoi(screen.c_str());
            }
            address.parsed = true;
            address.local = host.empty() || host == "unix";
            return address;
        }

        bool connectUnix(int socketFd, const std::string& path, bool abstract)
        {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::size_t offset = abstract ? 1 : 0;
            if (path.size() + offset >= sizeof(address.sun_path))
                return false;
            std::memcpy(address.sun_path + offset, path.data(), path.size());
            const socklen_t length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
            return ::connect(socketFd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        }

        // A socket connected to the local server of the display number, the abstract name
        // first and then the file, as the X library tries them; -1 when neither takes it.
        int connectLocalSocket(const std::string& number)
        {
            const std::string path = "/tmp/.X11-unix/X" + number;
            for (const bool abstract : {true, false})
            {
                const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (socketFd < 0)
                    return -1;
                if (connectUnix(socketFd, path, abstract))
                    return socketFd;
                ::close(socketFd);
            }
            return -1;
        }

        // The cookie the X library would send to the local server of this display number.
        struct SAuthorization
        {
            std::string name;
            std::string data;
        };

        SAuthorization findAuthorization(const std::string& number)
        {
            SAuthorization found;
            char host[256] = {0};
            if (gethostname(host, sizeof(host) - 1) != 0)
                return found;
            char cookieName[] = "MIT-MAGIC-COOKIE-1";
            char* names[] = {cookieName};
            int nameLengths[] = {static_cast<int>(sizeof(cookieName) - 1)};
            Xauth* entry =
                XauGetBestAuthByAddr(FamilyLocal, static_cast<unsigned short>(std::strlen(host)), host,
                                     static_cast<unsigned short>(number.size()), number.c_str(), 1, names, nameLengths);
            if (entry == nullptr)
                return found;
            found.name.assign(entry->name, entry->name_length);
            found.data.assign(entry->data, entry->data_length);
            XauDisposeAuth(entry);
            return found;
        }
    }

    void CXDisplayConnection::Disconnect::operator()(xcb_connection_t* open) const { xcb_disconnect(open); }

    CXDisplayConnection::CXDisplayConnection(std::chrono::milliseconds answerDeadline) : screenNumber(0)
    {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || name[0] == 0)
        {
            error = "no X display is set (DISPLAY is empty)";
            return;
        }
        displayName = name;
        const SDisplayAddress address = parseDisplayName(displayName);
        screenNumber = address.screen;

        const int socketFd = address.parsed && address.local ? connectLocalSocket(address.number) : -1;
        if (socketFd < 0)
        {
            // Not a local socket (or none there): the library's own way, which also knows
            // hosts and the network.
            int screen = 0;
            xcb_connection_t* opened = xcb_connect(name, &screen);
            if (xcb_connection_has_error(opened) != 0)
            {
                xcb_disconnect(opened);
                error = "the X display \"" + displayName + "\" refused the connection";
                return;
            }
            connection.reset(opened);
            screenNumber = screen;
            return;
        }

        // The set-up runs on a second descriptor of the same socket in a thread of its own;
        // when the deadline passes first, shutting the socket down ends the thread's wait.
        const int setUpFd = ::fcntl(socketFd, F_DUPFD_CLOEXEC, 0);
        if (setUpFd < 0)
        {
            ::close(socketFd);
            error = "the X display \"" + displayName + "\" refused the connection (" + std::strerror(errno) + ")";
            return;
        }
        SAuthorization authorization = findAuthorization(address.number);
        std::packaged_task<xcb_connection_t*()> setUp([setUpFd, &authorization]() {
            // A server that hangs up, or the shutdown at the deadline, makes the set-up's write
            // fail; the signal that write raises goes to this thread, which blocks it, so the
            // write only fails instead of ending the program. A signal left pending here is
            // discarded with the thread.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            xcb_auth_info_t info{};
            xcb_auth_info_t* sent = nullptr;
            if (!authorization.name.empty())
            {
                info.namelen = static_cast<int>(authorization.name.size());
                info.name = &authorization.name[0];
                info.datalen = static_cast<int>(authorization.data.size());
                info.data = &authorization.data[0];
                sent = &info;
            }
            return xcb_connect_to_fd(setUpFd, sent);
        });
        std::future<xcb_connection_t*> answer = setUp.get_future();
        std::thread worker(std::move(setUp));
        bool answered = answer.wait_for(answerDeadline) == std::future_status::ready;
        if (!answered)
            ::shutdown(socketFd, SHUT_RDWR);
        worker.join();
        xcb_connection_t* opened = answer.get();
        ::close(socketFd);
        if (!answered)
        {
            xcb_disconnect(opened);
            error = "the X display \"" + displayName + "\" took the connection but did not answer within " +
                    std::to_string(answerDeadline.count()) + " ms";
            return;
        }
        if (xcb_connection_has_error(opened) != 0)
        {
            xcb_disconnect(opened);
            error = "the X display \"" + displayName + "\" refused the connection";
            return;
        }
        connection.reset(opened);
    }

    CXDisplayConnection::~CXDisplayConnection() = default;

    irr::core::dimension2du CXDisplayConnection::getScreenSize() const
    {
        if (connection == nullptr)
            return irr::core::dimension2du(0, 0);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int skipped = 0; skipped < screenNumber && screens.rem > 0; ++skipped)
            xcb_screen_next(&screens);
        if (screens.rem <= 0 || screens.data == nullptr)
            return irr::core::dimension2du(0, 0);
        const xcb_screen_t* screen = screens.data;
        if (screen->width_in_pixels == 0 || screen->height_in_pixels == 0)
            return irr::core::dimension2du(0, 0);
        return irr::core::dimension2du(screen->width_in_pixels, screen->height_in_pixels);
    }
}
