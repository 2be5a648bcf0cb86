#pragma once
#include "support/CaptureLogger.h"
#include "support/loadMargin.h"
#include <arpa/inet.h>
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <ILogger.h>
#include "helpers/Log.h"

namespace drozzle_test
{
    // The test process runs in a network namespace of its own (made when the tests start, if
    // the process may): only its loopback and, for the discovery tests, a veth pair whose two
    // ends both live inside it. Broadcasts then never reach a real interface.
    struct PrivateNetwork
    {
        // A private namespace with loopback up: ENet on 127.0.0.1 and name look-ups stay inside.
        static bool isolated();
        // isolated() plus the veth pair with a default route: broadcasts work, and stay inside.
        static bool broadcastReady();
        // Why the namespace could not be made (for the skip message).
        static std::string reason();
    };

    using testsupport::CaptureLogger;

    // Calls step() (if given) and checks the condition every 5 ms until it holds or the time is up:
    // by default 3 s on a quiet machine times the load margin. A wait for an event passes its
    // limit as testsupport::loadedDeadline; a fixed time (with a condition that never holds) is a
    // window that only watches, whose length decides no result.
    template <class Condition, class Step>
    bool pollUntil(Condition condition, Step step,
                   std::chrono::steady_clock::duration limit = testsupport::loadedDeadline(3.0))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true)
        {
            step();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A UDP socket bound (shared: SO_REUSEADDR) to the address (network byte order) and port;
    // -1 when it cannot be.
    inline int boundUdpSocket(irr::u32 address, irr::u16 port)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return -1;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        {
            close(fd);
            return -1;
        }
        return fd;
    }
}
