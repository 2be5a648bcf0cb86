// One side of the LAN discovery, as a program of its own for the two-namespace test:
//   discovery_probe server --name NAME --game-port PORT --seconds S [--game-id ID]
//   discovery_probe client --seconds S --expect N [--linger-ms MS] [--game-id ID]
//                          [--want NAME --want-port PORT]
//   discovery_probe rogue --seconds S [--answers N] [--sockets K] [--from ADDRESS]
//                         [--name NAME] [--first-port PORT]
// The client prints one line "FOUND<TAB>name<TAB>address<TAB>port<TAB>seconds" per server it
// is told about (seconds since it started) and ends when it has N servers (with --want: when
// the server of that name and game port is among them) and the linger time has passed (exit
// 0), or when the time is up (exit 1); last it prints "ROWS<TAB>n", and "SEARCH FAILED<TAB>why"
// when no search could be sent. The rogue answers every search at once with N made-up servers
// from each of K sockets of its own (game ports from PORT on, each socket its own), bound to ADDRESS (default: the
// address the system picks), and prints "SPRAYED<TAB>searches" at the end. All refuse to run
// (exit 2) unless they are inside the namespace named by DROZZLE_TEST_NETNS and it holds only
// loopback and DROZZLE_TEST_VETH.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <net/if.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <ILogger.h>
#include "helpers/Log.h"
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerFactoryBin.h"

namespace
{
    // The UDP port shared by all three roles: the server and client objects are built with it, and
    // the rogue listens on it for searches.
    constexpr irr::u16 DiscoveryPort = 46094;

    // Sends the library's log lines to stderr, keeping stdout for the lines the test reads. It
    // always reports debug level, ignores level changes, and prints a hint after a colon.
    class StderrLogger : public irr::ILogger
    {
    public:
        irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_DEBUG; }
        void setLogLevel(irr::ELOG_LEVEL) override {}
        void log(const irr::c8* text, irr::ELOG_LEVEL) override { std::fprintf(stderr, "%s\n", text); }
        void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL) override
        {
            std::fprintf(stderr, "%s: %s\n", text, hint);
        }
        void log(const irr::c8* text, const wchar_t* hint, irr::ELOG_LEVEL) override
        {
            std::fprintf(stderr, "%s: %ls\n", text, hint);
        }
        void log(const wchar_t* text, const wchar_t* hint, irr::ELOG_LEVEL) override
        {
            std::fprintf(stderr, "%ls: %ls\n", text, hint);
        }
        void log(const wchar_t* text, irr::ELOG_LEVEL) override { std::fprintf(stderr, "%ls\n", text); }
    };

    // Returns true only when all three checks pass. Otherwise it fills why, and main exits 2
    // before opening any socket.
    bool insideTestNamespace(std::string& why)
    {
        const char* ns = std::getenv("DROZZLE_TEST_NETNS");
        const char* veth = std::getenv("DROZZLE_TEST_VETH");
        // The name must be non-empty and contain no slash, so the path built below names an entry
        // directly inside /run/netns.
        if (ns == nullptr || veth == nullptr || *ns == 0 || std::strchr(ns, '/') != nullptr)
        {
            why = "DROZZLE_TEST_NETNS / DROZZLE_TEST_VETH not set (start it through netns.sh exec)";
            return false;
        }
        struct stat own
        {
        }, named{};
        const std::string path = std::string("/run/netns/") + ns;
        // Two paths name the same namespace when their device and inode match. /proc/self/ns/net
        // is this process's own network namespace, and a failed stat counts as a mismatch.
        if (stat("/proc/self/ns/net", &own) != 0 || stat(path.c_str(), &named) != 0 || own.st_ino != named.st_ino ||
            own.st_dev != named.st_dev)
        {
            why = "not inside the network namespace " + std::string(ns);
            return false;
        }
        std::set<std::string> names;
        // If if_nameindex returns null, the set stays empty and fails the comparison below.
        if (struct if_nameindex* list = if_nameindex())
        {
            for (struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
                names.insert(entry->if_name);
            if_freenameindex(list);
        }
        // The set must equal exactly {lo, veth}: a missing interface or any extra one makes it
        // fail.
        if (names != std::set<std::string>{"lo", veth})
        {
            why = "the namespace has interfaces other than lo and " + std::string(veth);
            return false;
        }
        return true;
    }

    // A discovery client that prints each reported server and counts them; main reads count and
    // wanted after every step.
    struct PrintingClient : vostrel::network::CCommandDiscoveryClient
    {
        explicit PrintingClient(const std::string& newGameId)
            : CCommandDiscoveryClient(new vostrel::serializer::CSerializerFactoryBin, DiscoveryPort, newGameId)
        {}
        // The library calls this for each server it reports. count rises on every call, so a
        // server reported twice counts twice.
        void onServerFound(const std::string& name, const std::string& address, irr::u16 port) override
        {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("FOUND\t%s\t%s\t%u\t%.3f\n", name.c_str(), address.c_str(), static_cast<unsigned>(port),
                        seconds);
            std::fflush(stdout);
            ++count;
            // With no --want, wantName stays empty and wantPort 0, so wanted can only be set by a
            // server with an empty name and port 0. main ignores wanted in that case.
            if (name == wantName && port == wantPort)
                wanted = true;
        }
        // Only prints the failure; main keeps stepping until the deadline or the goal.
        void onSearchFailed(const std::string& why) override
        {
            std::printf("SEARCH FAILED\t%s\n", why.c_str());
            std::fflush(stdout);
        }
        int count = 0;
        bool wanted = false;
        std::string wantName;
        irr::u16 wantPort = 0;
        // Taken when the client is built, so FOUND times count from just before the search loop in
        // main.
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    };

    // Looks from argv[2] on, after the role, and returns the word following the first match. A
    // name given as the last argument has no value and yields fallback.
    const char* option(int argc, char** argv, const char* name, const char* fallback)
    {
        for (int i = 2; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return argv[i + 1];
        return fallback;
    }

    // Parses with strtol in base 10 and clamps the result to [low, high]. Text that is not a
    // number gives 0, which is then raised to low; for example, --seconds abc gives 1 and
    // --seconds 500 gives 60.
    long number(int argc, char** argv, const char* name, long fallback, long low, long high)
    {
        const char* text = option(argc, argv, name, nullptr);
        if (text == nullptr)
            return fallback;
        const long value = std::strtol(text, nullptr, 10);
        return value < low ? low : (value > high ? high : value);
    }
}

namespace
{
    // Opens a UDP socket bound to address, given in network byte order, and port, and returns -1
    // on any failure. If bind fails the socket is closed first. SO_REUSEADDR is set before bind,
    // where it takes effect.
    int openUdp(irr::u32 address, irr::u16 port, bool reuse)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return -1;
        int one = 1;
        if (reuse)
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

    // Answers every search at once with made-up servers; bounded by the deadline.
    int runRogue(int argc, char** argv, std::chrono::steady_clock::time_point deadline)
    {
        // Answers are clamped to 1 to 5000 per socket and sockets to 1 to 16, which bounds each
        // spray.
        const long answers = number(argc, argv, "--answers", 4, 1, 5000);
        const long sockets = number(argc, argv, "--sockets", 1, 1, 16);
        const long firstPort = number(argc, argv, "--first-port", 1000, 1, 60000);
        const std::string name = option(argc, argv, "--name", "Rogue");
        in_addr from{};
        from.s_addr = htonl(INADDR_ANY);
        const char* fromText = option(argc, argv, "--from", nullptr);
        // An unparsable --from ends with exit 2. Without --from, the answering sockets bind to any
        // local address.
        if (fromText != nullptr && inet_pton(AF_INET, fromText, &from) != 1)
            return 2;
        // The listener takes the discovery port with address reuse. Each answering socket gets a
        // port the system picks, so answers come from ports other than the discovery port.
        const int listener = openUdp(htonl(INADDR_ANY), DiscoveryPort, true);
        std::vector<int> answering;
        for (long i = 0; i < sockets; ++i)
            answering.push_back(openUdp(from.s_addr, 0, false));
        // If any socket failed, listener or answering, the rogue exits 1 before printing anything
        // on stdout.
        if (listener < 0 || std::find(answering.begin(), answering.end(), -1) != answering.end())
        {
            std::fprintf(stderr, "discovery_probe: the rogue could not open its sockets\n");
            return 1;
        }
        // Each socket its own made-up game ports.
        std::vector<std::vector<std::vector<irr::u8>>> datagrams(answering.size());
        vostrel::serializer::CSerializerFactoryBin factory;
        // Game ports run on across sockets: socket s, answer i gets firstPort + s*answers + i. For
        // example, with 1000, 4 answers and 2 sockets, the ports are 1000-1003 and then 1004-1007.
        // The u16 cast wraps values above 65535.
        for (std::size_t socket = 0; socket < answering.size(); ++socket)
            for (long i = 0; i < answers; ++i)
                datagrams[socket].push_back(vostrel::network::CDiscoveryProtocol::makeResponse(
                    &factory, static_cast<irr::u16>(firstPort + static_cast<long>(socket) * answers + i), name));
        // Printed once the sockets are open and every response is built, so a test can wait for it
        // before starting a client.
        std::printf("LISTENING\n");
        std::fflush(stdout);
        int searches = 0;
        std::vector<std::pair<irr::u16, std::chrono::steady_clock::time_point>> answered;
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd wait{listener, POLLIN, 0};
            // Waits at most 50 ms, so the deadline is checked at least that often; a timeout or
            // error just loops again.
            if (poll(&wait, 1, 50) != 1)
                continue;
            irr::u8 data[2048];
            sockaddr_in sender{};
            socklen_t length = sizeof(sender);
            if (recvfrom(listener, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&sender), &length) <= 0)
                continue;
            // One spray a search: its requests to each broadcast address count once.
            const auto now = std::chrono::steady_clock::now();
            // A search is recognised by its sender port: a request from a port answered less than
            // 300 ms ago is dropped. So the same search sent to two broadcast addresses is sprayed
            // once. Entries are never removed, and the whole list is scanned each time.
            bool recent = false;
            for (const auto& entry : answered)
                recent =
                    recent || (entry.first == sender.sin_port && now - entry.second < std::chrono::milliseconds(300));
            if (recent)
                continue;
            answered.emplace_back(sender.sin_port, now);
            ++searches;
            // Every socket sends all its datagrams back to the searcher's address and port, giving
            // answers times sockets datagrams per search.
            for (std::size_t socket = 0; socket < answering.size(); ++socket)
                for (const auto& datagram : datagrams[socket])
                    sendto(answering[socket], datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sender),
                           sizeof(sender));
        }
        // Counts sprayed searches, not received requests.
        std::printf("SPRAYED\t%d\n", searches);
        for (int fd : answering)
            close(fd);
        close(listener);
        return 0;
    }
}

int main(int argc, char** argv)
{
    // The role must be the first argument; option relies on this by looking for options from
    // argv[2] on.
    if (argc < 2 || (std::strcmp(argv[1], "server") != 0 && std::strcmp(argv[1], "client") != 0 &&
                     std::strcmp(argv[1], "rogue") != 0))
    {
        std::fprintf(stderr, "usage: discovery_probe server|client|rogue [options]\n");
        return 2;
    }
    std::string why;
    // The namespace check runs before any role opens a socket, so nothing is sent outside the test
    // namespace.
    if (!insideTestNamespace(why))
    {
        std::fprintf(stderr, "discovery_probe: refusing to broadcast: %s\n", why.c_str());
        return 2;
    }
    // The logger is a local of main, so it is unset again just before main returns.
    StderrLogger logger;
    vostrel::setLogger(&logger);

    const std::string gameId = option(argc, argv, "--game-id", "Drozzle");
    // One deadline, 1 to 60 seconds and 10 by default, bounds all three roles.
    const auto seconds = std::chrono::seconds(number(argc, argv, "--seconds", 10, 1, 60));
    const auto deadline = std::chrono::steady_clock::now() + seconds;
    int status = 0;

    if (std::strcmp(argv[1], "server") == 0)
    {
        const std::string name = option(argc, argv, "--name", "Host");
        const auto port = static_cast<irr::u16>(number(argc, argv, "--game-port", 46093, 1, 65535));
        vostrel::network::CCommandDiscoveryServer server(new vostrel::serializer::CSerializerFactoryBin, name, port,
                                                         DiscoveryPort, gameId);
        // The server's loop runs whether or not it is listening; the server role always exits 0.
        std::printf(server.isListening() ? "LISTENING\n" : "NOT LISTENING\n");
        std::fflush(stdout);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // step is called about every 10 ms until the deadline.
            server.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    else if (std::strcmp(argv[1], "rogue") == 0)
        status = runRogue(argc, argv, deadline);
    else
    {
        const long expect = number(argc, argv, "--expect", 1, 1, 64);
        const auto linger = std::chrono::milliseconds(number(argc, argv, "--linger-ms", 0, 0, 10000));
        PrintingClient client(gameId);
        const char* want = option(argc, argv, "--want", nullptr);
        if (want != nullptr)
        {
            client.wantName = want;
            client.wantPort = static_cast<irr::u16>(number(argc, argv, "--want-port", 46093, 1, 65535));
        }
        // enough is read only after reached has been set.
        std::chrono::steady_clock::time_point enough{};
        bool reached = false;
        // The client exits 1 unless its goal is met and the linger time has passed before the
        // deadline.
        status = 1;
        while (std::chrono::steady_clock::now() < deadline)
        {
            client.step();
            // The goal is met at the first step with at least expect reported servers and, with
            // --want, the wanted server among them. Linger runs from that moment: for example,
            // --expect 2 --linger-ms 500 keeps stepping and printing FOUND lines for half a second
            // after the second server.
            if (!reached && client.count >= expect && (want == nullptr || client.wanted))
            {
                reached = true;
                enough = std::chrono::steady_clock::now() + linger;
            }
            // This check follows the goal check in the same pass, so with zero linger the loop
            // ends on the step that met the goal.
            if (reached && std::chrono::steady_clock::now() >= enough)
            {
                status = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Printed whether the client met its goal or ran out of time.
        std::printf("ROWS\t%d\n", client.count);
    }
    vostrel::setLogger(nullptr);
    return status;
}
