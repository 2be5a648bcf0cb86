#pragma once
#include "support/CaptureLogger.h"
#include "support/loadMargin.h"
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>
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
}
