#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "helpers/CXDisplayConnection.h"
#include "support/loadMargin.h"

using vostrel::CXDisplayConnection;

namespace
{
    // Sets $DISPLAY for one test and puts the old value back.
    class ScopedDisplay
    {
    public:
        explicit ScopedDisplay(const char* value)
        {
            const char* old = std::getenv("DISPLAY");
            hadOld = old != nullptr;
            if (hadOld)
                oldValue = old;
            if (value != nullptr)
                setenv("DISPLAY", value, 1);
            else
                unsetenv("DISPLAY");
        }
        ~ScopedDisplay()
        {
            if (hadOld)
                setenv("DISPLAY", oldValue.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }

    private:
        bool hadOld = false;
        std::string oldValue;
    };

    // A stand-in for a local X server on a display number nobody uses, listening on the
    // abstract socket name the X library tries first. "Silent" takes connections (the kernel
    // does, from the backlog) and never answers, like a server caught in its reset; "hang up"
    // accepts each connection and closes it at once; "stops reading" accepts each connection
    // and shuts its reading side: the client's poll still says the socket takes data, and its
    // write then fails with EPIPE (and raises SIGPIPE), as when a server goes away between the
    // client's poll and its write.
    class FakeXServer
    {
    public:
        enum class EBehaviour
        {
            Silent,
            HangUp,
            StopsReading
        };

        explicit FakeXServer(EBehaviour behaviour)
        {
            for (int number = 6100 + getpid() % 400; number < 6900 && listener < 0; ++number)
            {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (fd < 0)
                    return;
                const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path + 1, path.data(), path.size());
                const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
                if (access(path.c_str(), F_OK) != 0 &&
                    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0)
                {
                    listener = fd;
                    display = ":" + std::to_string(number);
                }
                else
                    ::close(fd);
            }
            if (listener >= 0 && behaviour != EBehaviour::Silent)
                acceptor = std::thread([this, behaviour]() {
                    while (!stopping)
                    {
                        const int client = ::accept(listener, nullptr, nullptr);
                        if (client < 0)
                            return;
                        if (behaviour == EBehaviour::HangUp)
                            ::close(client);
                        else
                        {
                            ::shutdown(client, SHUT_RD);
                            accepted.push_back(client);
                        }
                    }
                });
        }

        ~FakeXServer()
        {
            stopping = true;
            if (listener >= 0)
                ::shutdown(listener, SHUT_RDWR);
            if (acceptor.joinable())
                acceptor.join();
            for (const int client : accepted)
                ::close(client);
            if (listener >= 0)
                ::close(listener);
        }

        bool isListening() const { return listener >= 0; }
        const std::string& getDisplay() const { return display; }

    private:
        int listener = -1;
        std::string display;
        std::atomic<bool> stopping{false};
        std::vector<int> accepted; // the acceptor's until it is joined
        std::thread acceptor;
    };
}

// The display the tests run on opens and tells its screen; a connection of ours keeps it open.
TEST(XDisplayConnection, TheTestDisplayOpensAndTellsItsScreen)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == 0)
        GTEST_SKIP() << "no X display for this run";
    CXDisplayConnection connection;
    ASSERT_TRUE(connection.isOpen()) << connection.getError();
    EXPECT_TRUE(connection.getError().empty());
    EXPECT_GT(connection.getScreenSize().Width, 0u);
    EXPECT_GT(connection.getScreenSize().Height, 0u);
}

// Every way of not getting a server ends with a reason that names the display, and a server
// that takes the connection but never answers is cut off at the deadline instead of holding
// the program forever.
TEST(XDisplayConnection, NoServerSilentServerAndHangUpEachEndWithAReason)
{
    {
        ScopedDisplay unset(nullptr);
        CXDisplayConnection connection;
        EXPECT_FALSE(connection.isOpen());
        EXPECT_NE(connection.getError().find("DISPLAY is empty"), std::string::npos) << connection.getError();
        EXPECT_EQ(connection.getScreenSize().Width, 0u);
    }

    // Far above what a hang-up takes on a busy machine, so that only the silent server meets it.
    const auto answerDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(0.5));
    struct SCase
    {
        FakeXServer::EBehaviour behaviour;
        std::string reason;
    };
    const SCase cases[] = {
        {FakeXServer::EBehaviour::Silent, "did not answer within " + std::to_string(answerDeadline.count()) + " ms"},
        {FakeXServer::EBehaviour::HangUp, "refused the connection"},
    };
    for (const SCase& c : cases)
    {
        FakeXServer server(c.behaviour);
        ASSERT_TRUE(server.isListening());
        ScopedDisplay display(server.getDisplay().c_str());
        CXDisplayConnection connection(answerDeadline);
        EXPECT_FALSE(connection.isOpen()) << c.reason;
        EXPECT_NE(connection.getError().find(c.reason), std::string::npos) << connection.getError();
        EXPECT_NE(connection.getError().find(server.getDisplay()), std::string::npos) << connection.getError();
        EXPECT_EQ(connection.getScreenSize(), irr::core::dimension2du(0, 0));
    }

    // A server whose socket stops taking data: the set-up's write fails, which ends the attempt
    // with a reason and not the program with SIGPIPE. (Should the write come before the server
    // shuts its side, the server's silence ends it at the deadline instead.)
    {
        FakeXServer server(FakeXServer::EBehaviour::StopsReading);
        ASSERT_TRUE(server.isListening());
        ScopedDisplay display(server.getDisplay().c_str());
        CXDisplayConnection connection(answerDeadline);
        EXPECT_FALSE(connection.isOpen());
        EXPECT_NE(connection.getError().find(server.getDisplay()), std::string::npos) << connection.getError();
    }

    // A display number with no server at all: refused, at once.
    std::string absent;
    {
        FakeXServer probe(FakeXServer::EBehaviour::Silent);
        ASSERT_TRUE(probe.isListening());
        absent = probe.getDisplay();
    }
    ScopedDisplay display(absent.c_str());
    CXDisplayConnection connection(answerDeadline);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_NE(connection.getError().find("refused the connection"), std::string::npos) << connection.getError();
}
