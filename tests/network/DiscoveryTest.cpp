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
#include "NetworkTestSupport.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerFactoryBin.h"

using namespace std::chrono_literals;
using drozzle_test::CaptureLogger;
using drozzle_test::PrivateNetwork;
using drozzle_test::pollUntil;
using vostrel::network::CCommandDiscoveryClient;
using vostrel::network::CCommandDiscoveryServer;
using vostrel::network::CDiscoveryProtocol;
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
        std::vector<Found> found;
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
        explicit RawSocket(irr::u16 bindPort)
        {
            fd = socket(AF_INET, SOCK_DGRAM, 0);
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
            setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(bindPort);
            local.sin_addr.s_addr = htonl(INADDR_ANY);
            bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
        }
        ~RawSocket() { close(fd); }

        // Waits at most the given time for one datagram.
        bool receive(Bytes& data, sockaddr_in& from, std::chrono::milliseconds limit)
        {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(limit.count())) != 1)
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

    ASSERT_TRUE(pollUntil([&] { return client.found.size() >= 2; }, [&] { client.step(); }, 4000ms));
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
    ASSERT_TRUE(fake.receive(request, from, 2000ms));
    CSerializerFactoryBin factory;
    EXPECT_EQ(request, CDiscoveryProtocol::makeRequest(&factory, "Drozzle"));

    fake.sendTo(response(46093, nullptr), from);
    fake.sendTo({'j', 'u', 'n', 'k'}, from);
    fake.sendTo(Bytes(1500, 0x6D), from); // beyond the receive buffer
    const std::wstring dropped = L"CCommandDiscoveryClient: Dropped ";
    EXPECT_TRUE(pollUntil([&] { return logger.sumAfter(dropped) >= 3; }, [&] { client.step(); }, 2500ms));
    EXPECT_EQ(logger.sumAfter(dropped), 3u);
    EXPECT_TRUE(logger.contains(L" malformed discovery answer(s)."));
    EXPECT_TRUE(client.found.empty());

    // The same server, now complete: it was not remembered before, so it is reported now,
    // listed under its address because its name is empty.
    const std::string empty;
    fake.sendTo(response(46093, &empty), from);
    ASSERT_TRUE(pollUntil([&] { return !client.found.empty(); }, [&] { client.step(); }, 2000ms));
    EXPECT_EQ(std::get<0>(client.found[0]), std::get<1>(client.found[0]));
    EXPECT_TRUE(onTestNetwork(std::get<1>(client.found[0])));
    EXPECT_EQ(std::get<2>(client.found[0]), 46093);

    // A flood of 500 servers from one address takes a few rows; the next machine's answer
    // still finds room (and a second answer for a listed address and port changes nothing).
    const std::string name = "Spray";
    for (irr::u16 port = 1; port <= 500; ++port)
        fake.sendTo(response(port, &name), from);
    const std::string other = "Other";
    fake.sendTo(response(46093, &other), from);
    pollUntil([] { return false; }, [&] { client.step(); }, 1500ms);
    EXPECT_EQ(client.found.size(), CDiscoveryProtocol::MaxServersPerAddress);

    // Sent to the client's port on 127.0.0.1, the answer comes from 127.0.0.1: another machine.
    RawSocket elsewhere(0);
    sockaddr_in toClient = from;
    toClient.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string real = "Real";
    elsewhere.sendTo(response(46093, &real), toClient);
    ASSERT_TRUE(pollUntil([&] { return client.found.size() > CDiscoveryProtocol::MaxServersPerAddress; },
                          [&] { client.step(); }, 2000ms));
    EXPECT_EQ(client.found.back(), Found("Real", "127.0.0.1", 46093));
    for (std::size_t i = 0; i < CDiscoveryProtocol::MaxServersPerAddress; ++i)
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
    EXPECT_TRUE(pollUntil([&] { return logger.sumAfter(dropped) >= 2; }, [&] { server->step(); }, 2000ms));
    EXPECT_EQ(logger.sumAfter(dropped), 2u);
    EXPECT_TRUE(logger.contains(L" malformed discovery request(s)."));

    asker.broadcast(CDiscoveryProtocol::makeRequest(&factory, "Drozzle"), DiscoveryPort);
    ASSERT_TRUE(asker.receive(answer, from, 2000ms));
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(ntohs(from.sin_port), DiscoveryPort);
}

TEST_F(Discovery, BothSidesStopPromptly)
{
    std::unique_ptr<CCommandDiscoveryServer> server(makeServer("Host", 46093));
    std::unique_ptr<ListingClient> client(new ListingClient);
    std::this_thread::sleep_for(100ms); // both are early in their 500 ms pause now

    for (int i = 0; i < 2; ++i)
    {
        const auto before = std::chrono::steady_clock::now();
        if (i == 0)
            client.reset();
        else
            server.reset();
        // A pause that ignored the stop request would hold the join for about 400 ms.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 250ms);
    }
}
