// A flood of junk at a discovery socket does not keep a still screen's loop stepping: the
// thread wakes the loop once for a run of malformed datagrams, and every one of them is still
// counted in the log. A host that answers while the loop sleeps wakes it, and is listed then.
// Runs only inside the private network namespace (PrivateNetwork.cpp).
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include "support/loadMargin.h"
#include "NetworkTestSupport.h"
#include "helpers/CLoopWake.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerFactoryBin.h"

using drozzle_test::CaptureLogger;
using drozzle_test::PrivateNetwork;
using vostrel::CLoopWake;

namespace
{
    constexpr irr::u16 WakeDiscoveryPort = 46094;
    // In runs of 50 a tenth of a second apart: the server reads its socket twice a second, and
    // the system's buffer holds a few hundred small datagrams.
    constexpr int JunkDatagrams = 200;
    constexpr int JunkRun = 50;

    struct SilentClient : vostrel::network::CCommandDiscoveryClient
    {
        SilentClient()
            : CCommandDiscoveryClient(new vostrel::serializer::CSerializerFactoryBin, WakeDiscoveryPort, "Drozzle")
        {}
        void onServerFound(const std::string&, const std::string&, irr::u16) override { ++found; }
        int found = 0;
    };

    // The main loop of a still screen, as CMainClass runs it: a step, then a wait on the
    // wake-up for as long as the step asked (without end when it asked for nothing), until the
    // condition holds or the time is up.
    template <class Condition>
    bool runStillLoop(vostrel::command::ICommand& command, Condition done, std::chrono::steady_clock::duration limit)
    {
        CLoopWake& wake = CLoopWake::getInstance();
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            wake.beginStep();
            command.step();
            if (done())
                return true;
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count() +
                1);
            const int asked = wake.getTimedWait();
            pollfd ready{wake.getDescriptor(), POLLIN, 0};
            poll(&ready, 1, asked < 0 ? left : std::min(asked, left));
            wake.take();
        }
        return false;
    }
}

TEST(DiscoveryWake, ARunOfJunkWakesTheLoopOnceAndIsCountedWhole)
{
    if (!PrivateNetwork::broadcastReady())
        GTEST_SKIP() << "broadcasts only inside a private network namespace, which is not available: "
                     << PrivateNetwork::reason();
    for (bool server : {true, false})
    {
        SCOPED_TRACE(server ? "the discovery server" : "the discovery client");
        CaptureLogger logger;
        std::unique_ptr<vostrel::command::ICommand> command;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int junkSocket = drozzle_test::boundUdpSocket(htonl(INADDR_ANY), server ? 0 : WakeDiscoveryPort);
        ASSERT_GE(junkSocket, 0);
        if (server)
        {
            auto* host = new vostrel::network::CCommandDiscoveryServer(new vostrel::serializer::CSerializerFactoryBin,
                                                                       "Host", 46093, WakeDiscoveryPort, "Drozzle");
            command.reset(host);
            ASSERT_TRUE(host->isListening());
            target.sin_port = htons(WakeDiscoveryPort);
        }
        else
        {
            // The client's port: where its first search comes from.
            command.reset(new SilentClient);
            pollfd request{junkSocket, POLLIN, 0};
            ASSERT_EQ(poll(&request, 1, 2000), 1);
            socklen_t length = sizeof(target);
            char bytes[2048];
            ASSERT_GT(recvfrom(junkSocket, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&target), &length), 0);
            target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        const std::wstring dropped =
            server ? L"CCommandDiscoveryServer: Dropped " : L"CCommandDiscoveryClient: Dropped ";

        const std::uint64_t before = CLoopWake::getInstance().getWakes();
        const char junk[] = {'j', 'u', 'n', 'k'};
        std::thread sender([&] {
            for (int sent = 0; sent < JunkDatagrams; ++sent)
            {
                if (sent > 0 && sent % JunkRun == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sendto(junkSocket, junk, sizeof(junk), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
            }
        });
        const bool counted = runStillLoop(
            *command, [&] { return logger.sumAfter(dropped) >= static_cast<std::size_t>(JunkDatagrams); },
            testsupport::loadedDeadline(3.0));
        sender.join();
        const std::uint64_t wakes = CLoopWake::getInstance().getWakes() - before;
        std::cout << (server ? "server" : "client") << ": " << JunkDatagrams << " junk datagrams woke the loop "
                  << wakes << " time(s); " << logger.sumAfter(dropped) << " counted in " << logger.count(dropped)
                  << " log line(s)" << std::endl;
        close(junkSocket);
        EXPECT_TRUE(counted);
        EXPECT_EQ(logger.sumAfter(dropped), static_cast<std::size_t>(JunkDatagrams));
        // The first of the run, and at most one more per line of the report (one a second).
        EXPECT_GE(wakes, 1u);
        EXPECT_LE(wakes, 1u + logger.count(dropped));
    }
}

// The search screen stands still (its step asks for no time): a host that answers only once the
// loop has stepped, and so sleeps, wakes it with its new row, which the next step lists.
TEST(DiscoveryWake, AHostThatAnswersWakesTheSleepingLoop)
{
    if (!PrivateNetwork::broadcastReady())
        GTEST_SKIP() << "broadcasts only inside a private network namespace, which is not available: "
                     << PrivateNetwork::reason();
    struct StepCountingClient : SilentClient
    {
        void step() override
        {
            SilentClient::step();
            ++steps;
        }
        std::atomic<int> steps{0};
    };
    const int hostSocket = drozzle_test::boundUdpSocket(htonl(INADDR_ANY), WakeDiscoveryPort);
    ASSERT_GE(hostSocket, 0);
    StepCountingClient client;
    std::atomic<bool> stop{false};
    std::atomic<bool> answered{false};
    // Answers the first request that comes after the loop's first step (a search goes to each
    // broadcast address, about twice a second); bounded: it ends with the test, within 60 s at most.
    std::thread host([&] {
        vostrel::serializer::CSerializerFactoryBin factory;
        const std::vector<irr::u8> answer =
            vostrel::network::CDiscoveryProtocol::makeResponse(&factory, 46093, "Hostess");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop && !answered && std::chrono::steady_clock::now() < end)
        {
            pollfd request{hostSocket, POLLIN, 0};
            if (poll(&request, 1, 50) != 1)
                continue;
            char bytes[2048];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            if (recvfrom(hostSocket, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &length) <= 0 ||
                client.steps == 0)
                continue;
            sendto(hostSocket, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
            answered = true;
        }
    });
    const bool listed = runStillLoop(
        client, [&] { return client.found > 0; }, testsupport::loadedDeadline(3.0));
    stop = true;
    host.join();
    close(hostSocket);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(listed) << "the host's answer did not wake the sleeping loop";
    EXPECT_EQ(client.found, 1);
}
