// Discovery over real sockets. Every test here broadcasts, so it runs only inside the private
// network namespace of the test process (see PrivateNetwork.cpp) and skips elsewhere.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>
#include "support/loadMargin.h"
#include "NetworkTestSupport.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveryProtocol.h"
#include "network/CDiscoveredServers.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerFactoryBin.h"

using namespace std::chrono_literals;
using drozzle_test::CaptureLogger;
using drozzle_test::PrivateNetwork;
using drozzle_test::pollUntil;
using vostrel::network::CCommandDiscoveryClient;
using vostrel::network::CCommandDiscoveryServer;
using vostrel::network::CDiscoveryProtocol;
using vostrel::network::CDiscoveredServers;
using vostrel::serializer::CSerializerBin;
using vostrel::serializer::CSerializerFactoryBin;
using Bytes = std::vector<irr::u8>;

namespace
{
    constexpr irr::u16 DiscoveryPort = 46094;

    using Found = std::tuple<std::string, std::string, irr::u16>;

    struct ListingClient : CCommandDiscoveryClient
    {
        ListingClient() : CCommandDiscoveryClient(new CSerializerFactoryBin, DiscoveryPort, "Drozzle") {}
        void onServerFound(const std::string& name, const std::string& address, irr::u16 port) override
        {
            found.emplace_back(name, address, port);
        }
        void onSearchFailed(const std::string& why) override { failures.push_back(why); }
        void onSearchResumed() override { ++resumed; }
        bool lists(const std::string& name, irr::u16 port) const
        {
            for (const Found& server : found)
                if (std::get<0>(server) == name && std::get<2>(server) == port)
                    return true;
            return false;
        }
        std::vector<Found> found;
        std::vector<std::string> failures;
        int resumed = 0;
    };

    // Runs an ip command inside the test's private namespace (where these tests run only).
    bool ip(const std::string& arguments)
    {
        return std::system((testsupport::boundedProgram("ip", 10) + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
    }

    // The private network as a LAN without a gateway (no default route), or without any link
    // that can broadcast (both ends of the pair down), until the end of the scope.
    class ChangedNetwork
    {
    public:
        enum EChange
        {
            EC_NO_ROUTE,
            EC_NO_LINK
        };
        explicit ChangedNetwork(EChange newChange) : change(newChange)
        {
            ip("route del default");
            if (change == EC_NO_LINK)
                ok = ip("link set drztest0 down") && ip("link set drztest1 down");
        }
        ~ChangedNetwork() { restore(); }
        void restore()
        {
            if (restored)
                return;
            restored = true;
            if (change == EC_NO_LINK)
                ip("link set drztest0 up") && ip("link set drztest1 up");
            ip("route add default dev drztest0");
        }
        bool ok = true;

    private:
        EChange change;
        bool restored = false;
    };

    CCommandDiscoveryServer* makeServer(const std::string& name, irr::u16 gamePort,
                                        const std::string& gameId = "Drozzle")
    {
        return new CCommandDiscoveryServer(new CSerializerFactoryBin, name, gamePort, DiscoveryPort, gameId);
    }

    bool onTestNetwork(const std::string& address) { return address.rfind("10.213.0.", 0) == 0; }

    // A plain UDP socket for playing the other side by hand.
    class RawSocket
    {
    public:
        explicit RawSocket(irr::u16 bindPort, irr::u32 bindAddress = 0)
        {
            fd = socket(AF_INET, SOCK_DGRAM, 0);
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(bindPort);
            local.sin_addr.s_addr = bindAddress != 0 ? bindAddress : htonl(INADDR_ANY);
            bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
        }
        ~RawSocket() { close(fd); }

        // Waits at most the given time for one datagram.
        bool receive(Bytes& data, sockaddr_in& from, std::chrono::steady_clock::duration limit)
        {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count())) !=
                1)
                return false;
            data.assign(2048, 0);
            socklen_t length = sizeof(from);
            const ssize_t n = recvfrom(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0)
                return false;
            data.resize(static_cast<std::size_t>(n));
            return true;
        }
        void sendTo(const Bytes& data, const sockaddr_in& to)
        {
            sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        }
        void broadcast(const Bytes& data, irr::u16 port)
        {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
            sendTo(data, to);
        }

        int fd;
        bool bound;
    };

    Bytes response(irr::u16 port, const std::string* name)
    {
        CSerializerBin writer;
        writer.writeString("DiscoverServerResponse");
        writer.writeU16(port);
        if (name != nullptr)
            writer.writeString(*name);
        return Bytes(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
    }

    double secondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // A rogue that answers every search at once (before the real host, which answers within
    // its pause of 500 ms) with `perSocket` made-up servers (game ports of their own) from each
    // of its answering sockets:
    // bound to `fromAddress` (0: the address the system picks, the host's own) and sending to
    // `toAddress` (0: the address the search came from).
    class RogueAnswers
    {
    public:
        // With `keepFlooding`, the rogue answers only the first search, without end (until the
        // test ends it, 2,000,000 datagrams or 20 s): a flood at the port the client searched from.
        RogueAnswers(int sockets, int perSocket, irr::u32 fromAddress, irr::u32 toAddress, bool newKeepFlooding = false)
            : listener(DiscoveryPort), stopFlag(false), keepFlooding(newKeepFlooding)
        {
            for (int i = 0; i < sockets; ++i)
            {
                std::unique_ptr<RawSocket> answering(new RawSocket(0, fromAddress));
                answerers.push_back(std::move(answering));
            }
            worker = std::thread([this, perSocket, toAddress] { run(perSocket, toAddress); });
        }
        ~RogueAnswers()
        {
            stopFlag = true;
            worker.join();
        }
        std::atomic<int> searches{0};

    private:
        void run(int perSocket, irr::u32 toAddress)
        {
            // Each socket its own made-up game ports.
            const std::string name = "Rogue";
            std::vector<std::vector<Bytes>> answers(answerers.size());
            for (std::size_t socket = 0; socket < answerers.size(); ++socket)
                for (int i = 0; i < perSocket; ++i)
                    answers[socket].push_back(response(static_cast<irr::u16>(1000 + socket * perSocket + i), &name));
            std::vector<std::pair<irr::u16, std::chrono::steady_clock::time_point>> answered;
            // Bounded: the test ends it within seconds; never more than 60 s.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stopFlag && std::chrono::steady_clock::now() < end)
            {
                Bytes request;
                sockaddr_in from{};
                if (!listener.receive(request, from, std::chrono::milliseconds(50)))
                    continue;
                // One spray a search: the search's requests to every broadcast address count once.
                const auto now = std::chrono::steady_clock::now();
                bool recent = false;
                for (const auto& entry : answered)
                    recent =
                        recent || (entry.first == from.sin_port && now - entry.second < std::chrono::milliseconds(300));
                if (recent)
                    continue;
                answered.emplace_back(from.sin_port, now);
                ++searches;
                sockaddr_in to = from;
                if (toAddress != 0)
                    to.sin_addr.s_addr = toAddress;
                for (std::size_t socket = 0; socket < answerers.size(); ++socket)
                    for (const Bytes& answer : answers[socket])
                        answerers[socket]->sendTo(answer, to);
                if (!keepFlooding)
                    continue;
                const auto floodEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                for (int sent = 0; sent < 2000000 && !stopFlag && std::chrono::steady_clock::now() < floodEnd; ++sent)
                    answerers[0]->sendTo(answers[0][static_cast<std::size_t>(sent) % answers[0].size()], to);
                return;
            }
        }

        RawSocket listener;
        std::vector<std::unique_ptr<RawSocket>> answerers;
        std::atomic<bool> stopFlag;
        bool keepFlooding;
        std::thread worker;
    };

    class Discovery : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (!PrivateNetwork::broadcastReady())
                GTEST_SKIP() << "broadcasts only inside a private network namespace, which is not available: "
                             << PrivateNetwork::reason();
        }
    };
}

TEST_F(Discovery, ClientListsEveryServerOfItsGameOnce)
{
    std::unique_ptr<CCommandDiscoveryServer> a(makeServer("Host A", 46093));
    std::unique_ptr<CCommandDiscoveryServer> b(makeServer("Host B", 46100));
    std::unique_ptr<CCommandDiscoveryServer> other(makeServer("Other", 46200, "Elsewhere"));
    ASSERT_TRUE(a->isListening());
    ASSERT_TRUE(b->isListening());
    ListingClient client;

    ASSERT_TRUE(
        pollUntil([&] { return client.found.size() >= 2; }, [&] { client.step(); }, testsupport::loadedDeadline(4.0)));
    // Several more request cycles: the answers keep coming, the list does not grow.
    pollUntil([] { return false; }, [&] { client.step(); }, 1300ms);

    ASSERT_EQ(client.found.size(), 2u);
    std::sort(client.found.begin(), client.found.end());
    EXPECT_EQ(std::get<0>(client.found[0]), "Host A");
    EXPECT_EQ(std::get<2>(client.found[0]), 46093);
    EXPECT_EQ(std::get<0>(client.found[1]), "Host B");
    EXPECT_EQ(std::get<2>(client.found[1]), 46100);
    EXPECT_TRUE(onTestNetwork(std::get<1>(client.found[0]))) << std::get<1>(client.found[0]);
    EXPECT_FALSE(client.isFinished());
    client.setFinished();
    EXPECT_TRUE(client.isFinished());
}

// Plays the server by hand: checks the request on the wire, then answers with a response
// without name, junk, an empty name, and a flood of distinct servers.
TEST_F(Discovery, ClientTakesOnlyCompleteAnswersAndCapsItsList)
{
    CaptureLogger logger;
    RawSocket fake(DiscoveryPort);
    ASSERT_TRUE(fake.bound);
    ListingClient client;

    Bytes request;
    sockaddr_in from{};
    ASSERT_TRUE(fake.receive(request, from, testsupport::loadedDeadline(2.0)));
    CSerializerFactoryBin factory;
    EXPECT_EQ(request, CDiscoveryProtocol::makeRequest(&factory, "Drozzle"));

    fake.sendTo(response(46093, nullptr), from);
    fake.sendTo({'j', 'u', 'n', 'k'}, from);
    fake.sendTo(Bytes(1500, 0x6D), from); // beyond the receive buffer
    const std::wstring dropped = L"CCommandDiscoveryClient: Dropped ";
    EXPECT_TRUE(pollUntil([&] { return logger.sumAfter(dropped) >= 3; }, [&] { client.step(); },
                          testsupport::loadedDeadline(2.5)));
    EXPECT_EQ(logger.sumAfter(dropped), 3u);
    EXPECT_TRUE(logger.contains(L" malformed discovery answer(s)."));
    EXPECT_TRUE(client.found.empty());

    // The same server, now complete: it was not remembered before, so it is reported now,
    // listed under its address because its name is empty.
    const std::string empty;
    fake.sendTo(response(46093, &empty), from);
    ASSERT_TRUE(
        pollUntil([&] { return !client.found.empty(); }, [&] { client.step(); }, testsupport::loadedDeadline(2.0)));
    EXPECT_EQ(std::get<0>(client.found[0]), std::get<1>(client.found[0]));
    EXPECT_TRUE(onTestNetwork(std::get<1>(client.found[0])));
    EXPECT_EQ(std::get<2>(client.found[0]), 46093);

    // A flood of 500 servers from one answering socket takes a few rows; the next machine's answer
    // still finds room (and a second answer for a listed address and port changes nothing).
    const std::string name = "Spray";
    for (irr::u16 port = 1; port <= 500; ++port)
        fake.sendTo(response(port, &name), from);
    const std::string other = "Other";
    fake.sendTo(response(46093, &other), from);
    EXPECT_TRUE(pollUntil([&] { return client.found.size() >= CDiscoveredServers::MaxServersPerEndpoint; },
                          [&] { client.step(); }, testsupport::loadedDeadline(1.5)));
    // The rest of the flood and the second answer change nothing.
    pollUntil([] { return false; }, [&] { client.step(); }, 1500ms);
    EXPECT_EQ(client.found.size(), CDiscoveredServers::MaxServersPerEndpoint);

    // Sent to the client's port on 127.0.0.1, the answer comes from 127.0.0.1: another machine.
    RawSocket elsewhere(0);
    sockaddr_in toClient = from;
    toClient.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string real = "Real";
    elsewhere.sendTo(response(46093, &real), toClient);
    ASSERT_TRUE(pollUntil([&] { return client.found.size() > CDiscoveredServers::MaxServersPerEndpoint; },
                          [&] { client.step(); }, testsupport::loadedDeadline(2.0)));
    EXPECT_EQ(client.found.back(), Found("Real", "127.0.0.1", 46093));
    for (std::size_t i = 0; i < CDiscoveredServers::MaxServersPerEndpoint; ++i)
        EXPECT_NE(std::get<0>(client.found[i]), "Other");
}

// Plays the client by hand against a real server.
TEST_F(Discovery, ServerAnswersOnlyRequestsForItsGame)
{
    CaptureLogger logger;
    std::unique_ptr<CCommandDiscoveryServer> server(makeServer("Host", 46093));
    ASSERT_TRUE(server->isListening());
    RawSocket asker(0);
    CSerializerFactoryBin factory;
    const Bytes expected = CDiscoveryProtocol::makeResponse(&factory, 46093, "Host");

    Bytes oversized = CDiscoveryProtocol::makeRequest(&factory, "Drozzle");
    oversized.resize(1100, 0);
    const std::vector<Bytes> unanswered{
        CDiscoveryProtocol::makeRequest(&factory, "drozzle"),
        oversized,
        {'D', 'r', 'o', 'z', 'z', 'l', 'e'},
    };
    for (const Bytes& bytes : unanswered)
        asker.broadcast(bytes, DiscoveryPort);
    Bytes answer;
    sockaddr_in from{};
    EXPECT_FALSE(asker.receive(answer, from, 1200ms)) << "answered a request it should ignore";
    const std::wstring dropped = L"CCommandDiscoveryServer: Dropped ";
    EXPECT_TRUE(pollUntil([&] { return logger.sumAfter(dropped) >= 2; }, [&] { server->step(); },
                          testsupport::loadedDeadline(2.0)));
    EXPECT_EQ(logger.sumAfter(dropped), 2u);
    EXPECT_TRUE(logger.contains(L" malformed discovery request(s)."));

    asker.broadcast(CDiscoveryProtocol::makeRequest(&factory, "Drozzle"), DiscoveryPort);
    ASSERT_TRUE(asker.receive(answer, from, testsupport::loadedDeadline(2.0)));
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(ntohs(from.sin_port), DiscoveryPort);
}

// Each side's thread sees the stop request in its pause: the join returns (how soon, against the
// pause, is bench_discovery's figure). A thread that never looks at the request holds the join
// for good; the test then fails at its limit and leaves that command behind.
TEST_F(Discovery, BothSidesStopPromptly)
{
    std::unique_ptr<CCommandDiscoveryServer> server(makeServer("Host", 46093));
    std::unique_ptr<ListingClient> client(new ListingClient);
    std::this_thread::sleep_for(100ms); // both are early in their 500 ms pause now

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i == 0 ? "the client" : "the server");
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        vostrel::command::ICommand* gone =
            i == 0 ? static_cast<vostrel::command::ICommand*>(client.release()) : server.release();
        std::thread stopper([stopped, gone] {
            delete gone;
            *stopped = true;
        });
        const bool returned = testsupport::waitUntil([&] { return stopped->load(); }, 10.0);
        EXPECT_TRUE(returned) << "the stop did not return";
        if (returned)
            stopper.join();
        else
            stopper.detach();
    }
}

// The host is found on a LAN with a gateway (a default route) and on one without: there the
// system refuses 255.255.255.255, and the search reaches the network through the broadcast
// address of its interface.
TEST_F(Discovery, ClientFindsTheHostWithAndWithoutADefaultRoute)
{
    for (bool withRoute : {true, false})
    {
        SCOPED_TRACE(withRoute ? "with a default route" : "without a default route");
        std::unique_ptr<ChangedNetwork> network(withRoute ? nullptr : new ChangedNetwork(ChangedNetwork::EC_NO_ROUTE));
        CaptureLogger logger;
        std::unique_ptr<CCommandDiscoveryServer> host(makeServer("Hostess", 46093));
        ASSERT_TRUE(host->isListening());
        const auto start = std::chrono::steady_clock::now();
        ListingClient client;
        const bool found =
            pollUntil([&] { return client.lists("Hostess", 46093); }, [&] { client.step(); },
                      std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.0)));
        std::cout << (withRoute ? "with" : "without") << " a default route: host "
                  << (found ? "found after " + std::to_string(secondsSince(start)) + " s" : "not found") << ", "
                  << client.found.size() << " row(s)" << std::endl;
        EXPECT_TRUE(found);
        EXPECT_TRUE(client.failures.empty());
        EXPECT_FALSE(logger.contains(L"No network could be searched"));
    }
}

// Without any link that can broadcast (and so no route), no search can be sent: the log says
// why once, not once a search, and the command is told once; when the link comes back, the
// search goes on and finds the host.
TEST_F(Discovery, ClientSaysOnceWhenNoNetworkCanBeSearched)
{
    CaptureLogger logger;
    std::unique_ptr<CCommandDiscoveryServer> host(makeServer("Hostess", 46093));
    ChangedNetwork network(ChangedNetwork::EC_NO_LINK);
    ASSERT_TRUE(network.ok);
    ListingClient client;
    ASSERT_TRUE(
        pollUntil([&] { return !client.failures.empty(); }, [&] { client.step(); }, testsupport::loadedDeadline(3.0)));
    // Four more searches fail the same way.
    pollUntil([] { return false; }, [&] { client.step(); }, 2000ms);
    EXPECT_EQ(client.failures.size(), 1u);
    EXPECT_EQ(logger.count(L"CCommandDiscoveryClient: No network could be searched: "), 1);
    EXPECT_TRUE(logger.contains(L"CCommandDiscoveryClient: No network could be searched: no IPv4 interface that is up "
                                L"can broadcast; 255.255.255.255: Network is unreachable",
                                irr::ELL_WARNING))
        << (client.failures.empty() ? std::string() : client.failures[0]);
    EXPECT_TRUE(client.isSearchFailing());
    EXPECT_TRUE(client.found.empty());

    network.restore();
    EXPECT_TRUE(pollUntil([&] { return client.lists("Hostess", 46093); }, [&] { client.step(); },
                          std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.0))));
    EXPECT_EQ(client.resumed, 1);
    EXPECT_FALSE(client.isSearchFailing());
    EXPECT_TRUE(logger.contains(L"CCommandDiscoveryClient: A network can be searched again"));
    EXPECT_EQ(logger.count(L"No network could be searched"), 1);
}

// A rogue answers every search at once, before the host: from the host's own address (four
// sockets of its own, four made-up servers each), or from another address (127.0.0.1) with
// 3,000 made-up servers a search; or it floods the port of the first search without end, faster
// than any reader. The host is listed all the same (the next search asks from the other socket,
// whose answers are read first), and the rogue's rows stay within its share.
TEST_F(Discovery, HostStaysFindableUnderFloods)
{
    struct SCase
    {
        const char* name;
        int sockets;
        int perSocket;
        bool otherAddress;
        std::size_t rogueRows;
        bool keepFlooding;
    };
    const SCase cases[] = {
        {"a rogue on the host's own address", 4, 4, false,
         CDiscoveredServers::MaxServersPerAddress - CDiscoveredServers::MaxServersPerEndpoint, false},
        {"a rogue on another address spraying 3000 answers a search", 1, 3000, true,
         CDiscoveredServers::MaxServersPerEndpoint, false},
        {"a rogue on another address flooding the port of the first search without end", 1, 64, true,
         CDiscoveredServers::MaxServersPerEndpoint, true},
    };
    for (const SCase& flood : cases)
    {
        SCOPED_TRACE(flood.name);
        const irr::u32 loopback = htonl(INADDR_LOOPBACK);
        RogueAnswers rogue(flood.sockets, flood.perSocket, flood.otherAddress ? loopback : 0,
                           flood.otherAddress ? loopback : 0, flood.keepFlooding);
        std::unique_ptr<CCommandDiscoveryServer> host(makeServer("Hostess", 46093));
        ASSERT_TRUE(host->isListening());
        const auto start = std::chrono::steady_clock::now();
        ListingClient client;
        const bool found =
            pollUntil([&] { return client.lists("Hostess", 46093); }, [&] { client.step(); },
                      std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(2.5)));
        const double seconds = secondsSince(start);
        // Two more searches: the rogue's rows do not grow.
        pollUntil([] { return false; }, [&] { client.step(); }, 1000ms);
        std::size_t rogueRows = 0;
        for (const Found& server : client.found)
            rogueRows += std::get<0>(server) == "Rogue" ? 1 : 0;
        std::cout << flood.name << ": host " << (found ? "found after " + std::to_string(seconds) + " s" : "not found")
                  << ", " << client.found.size() << " row(s) listed, " << rogueRows << " of the rogue, "
                  << rogue.searches << " search(es) answered by it" << std::endl;
        EXPECT_TRUE(found);
        EXPECT_GT(rogue.searches, 0);
        EXPECT_LE(rogueRows, flood.rogueRows);
        EXPECT_GT(rogueRows, 0u);
    }
}
