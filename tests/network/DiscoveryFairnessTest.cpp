// A rogue machine with eight addresses that answers every search eight times from each fills
// the 64 rows of the list at once; the real host on another address is listed all the same,
// within its usual time. A row given up before the list took it is never listed. Runs only
// inside the private network namespace (PrivateNetwork.cpp), where the rogue's addresses are
// added to one end of the veth pair for the test.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>
#include "support/loadMargin.h"
#include "helpers/CLoopWake.h"
#include "NetworkTestSupport.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveredServers.h"
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerFactoryBin.h"

using drozzle_test::PrivateNetwork;
using vostrel::network::CDiscoveredServers;

namespace
{
    constexpr irr::u16 FairDiscoveryPort = 46094;
    constexpr int RogueAddresses = 8;
    constexpr int AnswersPerAddress = 8;

    std::string rogueAddress(int i) { return "10.213.0." + std::to_string(101 + i); }

    bool runIp(const std::string& arguments)
    {
        return std::system((testsupport::boundedProgram("ip", 10) + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }

    // The rogue's addresses on one end of the pair, until the end of the scope.
    struct SRogueAddresses
    {
        SRogueAddresses()
        {
            for (int i = 0; i < RogueAddresses; ++i)
                ok = runIp("addr add " + rogueAddress(i) + "/24 dev drztest1") && ok;
        }
        ~SRogueAddresses()
        {
            for (int i = 0; i < RogueAddresses; ++i)
                runIp("addr del " + rogueAddress(i) + "/24 dev drztest1");
        }
        bool ok = true;
    };

    // Answers every search at once, from each of its addresses: four made-up servers from the
    // discovery port and four from another port, the most one address may list. Bounded: it
    // ends with the test, within 60 s at most.
    class EightByEightRogue
    {
    public:
        EightByEightRogue() : listener(drozzle_test::boundUdpSocket(htonl(INADDR_ANY), FairDiscoveryPort))
        {
            for (int i = 0; i < RogueAddresses; ++i)
            {
                in_addr address{};
                inet_pton(AF_INET, rogueAddress(i).c_str(), &address);
                answerers.push_back(drozzle_test::boundUdpSocket(address.s_addr, FairDiscoveryPort));
                answerers.push_back(drozzle_test::boundUdpSocket(address.s_addr, 0));
            }
            for (int fd : answerers)
                ok = ok && fd >= 0;
            ok = ok && listener >= 0;
            if (ok)
                worker = std::thread([this] { run(); });
        }
        ~EightByEightRogue()
        {
            stopFlag = true;
            if (worker.joinable())
                worker.join();
            for (int fd : answerers)
                if (fd >= 0)
                    close(fd);
            if (listener >= 0)
                close(listener);
        }
        bool ok = true;
        std::atomic<int> searches{0};

    private:
        void run()
        {
            vostrel::serializer::CSerializerFactoryBin factory;
            std::vector<std::vector<irr::u8>> answers;
            for (int i = 0; i < AnswersPerAddress / 2; ++i)
                answers.push_back(vostrel::network::CDiscoveryProtocol::makeResponse(
                    &factory, static_cast<irr::u16>(1000 + i), "Rogue"));
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stopFlag && std::chrono::steady_clock::now() < end)
            {
                pollfd wait{listener, POLLIN, 0};
                if (poll(&wait, 1, 50) != 1)
                    continue;
                char request[2048];
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                if (recvfrom(listener, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&from), &length) <= 0)
                    continue;
                ++searches;
                // Socket 2i answers from the discovery port, 2i+1 from another: game ports of their own.
                for (std::size_t socket = 0; socket < answerers.size(); ++socket)
                    for (std::size_t i = 0; i < answers.size(); ++i)
                    {
                        std::vector<irr::u8> answer = answers[i];
                        if (socket % 2 == 1)
                            answer = vostrel::network::CDiscoveryProtocol::makeResponse(
                                &factory, static_cast<irr::u16>(2000 + i), "Rogue");
                        sendto(answerers[socket], answer.data(), answer.size(), 0,
                               reinterpret_cast<const sockaddr*>(&from), sizeof(from));
                    }
            }
        }

        int listener;
        std::vector<int> answerers;
        std::atomic<bool> stopFlag{false};
        std::thread worker;
    };

    struct FairListingClient : vostrel::network::CCommandDiscoveryClient
    {
        FairListingClient()
            : CCommandDiscoveryClient(new vostrel::serializer::CSerializerFactoryBin, FairDiscoveryPort, "Drozzle")
        {}
        void onServerFound(const std::string& name, const std::string& address, irr::u16 port) override
        {
            rows.emplace_back(name, address, port);
            if (name == "Hostess")
                hostListed = true;
        }
        void onServerLost(const std::string& address, irr::u16 port) override
        {
            for (auto row = rows.begin(); row != rows.end(); ++row)
                if (std::get<1>(*row) == address && std::get<2>(*row) == port)
                {
                    rows.erase(row);
                    ++lost;
                    return;
                }
            ++unknownLost;
        }
        std::size_t rogueRows() const
        {
            std::size_t count = 0;
            for (const auto& row : rows)
                count += std::get<0>(row) == "Rogue" ? 1 : 0;
            return count;
        }
        std::vector<std::tuple<std::string, std::string, irr::u16>> rows;
        bool hostListed = false;
        int lost = 0;
        int unknownLost = 0;
    };
}

TEST(DiscoveryFairness, ARogueOfEightAddressesDoesNotHideTheHost)
{
    if (!PrivateNetwork::broadcastReady())
        GTEST_SKIP() << "broadcasts only inside a private network namespace, which is not available: "
                     << PrivateNetwork::reason();
    SRogueAddresses addresses;
    ASSERT_TRUE(addresses.ok);
    EightByEightRogue rogue;
    ASSERT_TRUE(rogue.ok);
    FairListingClient client;
    // The rogue fills the list first; only then does the host begin to answer, so that its row
    // can only come in by taking one of the rogue's.
    ASSERT_TRUE(drozzle_test::pollUntil(
        [&] { return client.rows.size() == CDiscoveredServers::MaxServers; }, [&] { client.step(); },
        std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.5))))
        << client.rows.size() << " row(s) listed";
    ASSERT_EQ(client.rogueRows(), CDiscoveredServers::MaxServers);
    std::unique_ptr<vostrel::network::CCommandDiscoveryServer> host(new vostrel::network::CCommandDiscoveryServer(
        new vostrel::serializer::CSerializerFactoryBin, "Hostess", 46093, FairDiscoveryPort, "Drozzle"));
    ASSERT_TRUE(host->isListening());

    const auto start = std::chrono::steady_clock::now();
    // The host answers within its pause of 500 ms: listed within a search or two.
    const bool found = drozzle_test::pollUntil(
        [&] { return client.hostListed; }, [&] { client.step(); },
        std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.5)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Two more searches: the rogue answers again, the host keeps its row.
    drozzle_test::pollUntil([] { return false; }, [&] { client.step(); }, std::chrono::milliseconds(1000));
    std::cout << "a rogue of " << RogueAddresses << " addresses x " << AnswersPerAddress << " answers: host "
              << (found ? "listed after " + std::to_string(seconds) + " s" : "not listed") << "; " << client.rows.size()
              << " row(s) listed, " << client.rogueRows() << " of the rogue, " << client.lost << " given up; "
              << rogue.searches << " search request(s) answered by it" << std::endl;
    EXPECT_TRUE(found);
    EXPECT_GT(rogue.searches, 0);
    EXPECT_EQ(client.rows.size(), CDiscoveredServers::MaxServers);
    EXPECT_EQ(client.rogueRows(), CDiscoveredServers::MaxServers - 1);
    EXPECT_EQ(client.lost, 1);
    EXPECT_EQ(client.unknownLost, 0);
    EXPECT_TRUE(client.hostListed);
}

// The list fills and a host on another address takes a row, all before the list takes the
// changes (the screen was busy): the row given up is not among those listed then, and no row
// is given up that was never listed. The answers come from addresses of the loopback network.
TEST(DiscoveryFairness, ARowGivenUpBeforeTheListTookItIsNeverListed)
{
    if (!PrivateNetwork::broadcastReady())
        GTEST_SKIP() << "broadcasts only inside a private network namespace, which is not available: "
                     << PrivateNetwork::reason();
    constexpr std::size_t PerAddress =
        CDiscoveredServers::MaxServersPerAddress - CDiscoveredServers::MaxServersPerEndpoint;
    constexpr std::size_t Addresses = CDiscoveredServers::MaxServers / PerAddress;
    auto loopbackAddress = [](std::size_t i) { return "127.0.0." + std::to_string(11 + i); };
    // The listener on the discovery port (where the search comes), then one socket on each
    // address, from another port than the discovery port: at most PerAddress rows each.
    std::vector<int> sockets;
    struct SClose
    {
        std::vector<int>& sockets;
        ~SClose()
        {
            for (int fd : sockets)
                close(fd);
        }
    } closeSockets{sockets};
    sockets.push_back(drozzle_test::boundUdpSocket(htonl(INADDR_ANY), FairDiscoveryPort));
    for (std::size_t i = 0; i <= Addresses; ++i)
    {
        in_addr address{};
        inet_pton(AF_INET, loopbackAddress(i).c_str(), &address);
        sockets.push_back(drozzle_test::boundUdpSocket(address.s_addr, 0));
    }
    for (int fd : sockets)
        ASSERT_GE(fd, 0);
    const int listener = sockets[0];

    FairListingClient client;
    pollfd request{listener, POLLIN, 0};
    ASSERT_EQ(
        poll(&request, 1,
             static_cast<int>(
                 std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.0)).count())),
        1);
    char bytes[2048];
    sockaddr_in to{};
    socklen_t length = sizeof(to);
    ASSERT_GT(recvfrom(listener, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&to), &length), 0);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // Each new row wakes the loop once: all the answers are taken by the client's thread once it
    // has been woken for each (the client is not stepped meanwhile).
    vostrel::CLoopWake& wake = vostrel::CLoopWake::getInstance();
    const std::uint64_t before = wake.getWakes();
    auto answer = [&](std::size_t from, irr::u16 gamePort, const char* name, std::uint64_t wakes) {
        vostrel::serializer::CSerializerFactoryBin factory;
        const std::vector<irr::u8> datagram =
            vostrel::network::CDiscoveryProtocol::makeResponse(&factory, gamePort, name);
        sendto(sockets[1 + from], datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof(to));
        return drozzle_test::pollUntil([&] { return wake.getWakes() - before >= wakes; }, [] {},
                                       testsupport::loadedDeadline(2.0));
    };
    std::uint64_t rows = 0;
    for (std::size_t address = 0; address < Addresses; ++address)
        for (std::size_t i = 0; i < PerAddress; ++i)
            ASSERT_TRUE(answer(address, static_cast<irr::u16>(1000 + i), "Rogue", ++rows)) << rows;
    // The first address with the most rows gives up its oldest: the first address's game port 1000.
    ASSERT_TRUE(answer(Addresses, 46093, "Hostess", ++rows));

    client.step();
    EXPECT_EQ(client.rows.size(), CDiscoveredServers::MaxServers);
    EXPECT_TRUE(client.hostListed);
    EXPECT_EQ(client.unknownLost, 0) << "a row that was never listed was given up";
    for (const auto& row : client.rows)
        EXPECT_FALSE(std::get<1>(row) == loopbackAddress(0) && std::get<2>(row) == 1000)
            << "the given-up row is listed";
}
