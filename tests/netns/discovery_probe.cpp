// One side of the LAN discovery, as a program of its own for the two-namespace test:
//   discovery_probe server --name NAME --game-port PORT --seconds S [--game-id ID]
//   discovery_probe client --seconds S --expect N [--linger-ms MS] [--game-id ID]
// The client prints one line "FOUND<TAB>name<TAB>address<TAB>port" per server it is told
// about and ends when it has N servers and the linger time has passed (exit 0), or when the
// time is up (exit 1). Both refuse to run (exit 2) unless they are inside the namespace named
// by DROZZLE_TEST_NETNS and it holds only loopback and DROZZLE_TEST_VETH.
#include <chrono>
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
#include "serializer/CSerializerFactoryBin.h"

namespace
{
    constexpr irr::u16 DiscoveryPort = 46094;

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

    bool insideTestNamespace(std::string& why)
    {
        const char* ns = std::getenv("DROZZLE_TEST_NETNS");
        const char* veth = std::getenv("DROZZLE_TEST_VETH");
        if (ns == nullptr || veth == nullptr || *ns == 0 || std::strchr(ns, '/') != nullptr)
        {
            why = "DROZZLE_TEST_NETNS / DROZZLE_TEST_VETH not set (start it through netns.sh exec)";
            return false;
        }
        struct stat own
        {
        }, named{};
        const std::string path = std::string("/run/netns/") + ns;
        if (stat("/proc/self/ns/net", &own) != 0 || stat(path.c_str(), &named) != 0 || own.st_ino != named.st_ino ||
            own.st_dev != named.st_dev)
        {
            why = "not inside the network namespace " + std::string(ns);
            return false;
        }
        std::set<std::string> names;
        if (struct if_nameindex* list = if_nameindex())
        {
            for (struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
                names.insert(entry->if_name);
            if_freenameindex(list);
        }
        if (names != std::set<std::string>{"lo", veth})
        {
            why = "the namespace has interfaces other than lo and " + std::string(veth);
            return false;
        }
        return true;
    }

    struct PrintingClient : vostrel::network::CCommandDiscoveryClient
    {
        explicit PrintingClient(const std::string& newGameId)
            : CCommandDiscoveryClient(new vostrel::serializer::CSerializerFactoryBin, DiscoveryPort, newGameId)
        {}
        void onServerFound(const std::string& name, const std::string& address, irr::u16 port) override
        {
            std::printf("FOUND\t%s\t%s\t%u\n", name.c_str(), address.c_str(), static_cast<unsigned>(port));
            std::fflush(stdout);
            ++count;
        }
        int count = 0;
    };

    const char* option(int argc, char** argv, const char* name, const char* fallback)
    {
        for (int i = 2; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return argv[i + 1];
        return fallback;
    }

    long number(int argc, char** argv, const char* name, long fallback, long low, long high)
    {
        const char* text = option(argc, argv, name, nullptr);
        if (text == nullptr)
            return fallback;
        const long value = std::strtol(text, nullptr, 10);
        return value < low ? low : (value > high ? high : value);
    }
}

int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "server") != 0 && std::strcmp(argv[1], "client") != 0))
    {
        std::fprintf(stderr, "usage: discovery_probe server|client [options]\n");
        return 2;
    }
    std::string why;
    if (!insideTestNamespace(why))
    {
        std::fprintf(stderr, "discovery_probe: refusing to broadcast: %s\n", why.c_str());
        return 2;
    }
    StderrLogger logger;
    vostrel::setLogger(&logger);

    const std::string gameId = option(argc, argv, "--game-id", "Drozzle");
    const auto seconds = std::chrono::seconds(number(argc, argv, "--seconds", 10, 1, 60));
    const auto deadline = std::chrono::steady_clock::now() + seconds;
    int status = 0;

    if (std::strcmp(argv[1], "server") == 0)
    {
        const std::string name = option(argc, argv, "--name", "Host");
        const auto port = static_cast<irr::u16>(number(argc, argv, "--game-port", 46093, 1, 65535));
        vostrel::network::CCommandDiscoveryServer server(new vostrel::serializer::CSerializerFactoryBin, name, port,
                                                         DiscoveryPort, gameId);
        std::printf(server.isListening() ? "LISTENING\n" : "NOT LISTENING\n");
        std::fflush(stdout);
        while (std::chrono::steady_clock::now() < deadline)
        {
            server.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    else
    {
        const long expect = number(argc, argv, "--expect", 1, 1, 64);
        const auto linger = std::chrono::milliseconds(number(argc, argv, "--linger-ms", 0, 0, 10000));
        PrintingClient client(gameId);
        std::chrono::steady_clock::time_point enough{};
        bool reached = false;
        status = 1;
        while (std::chrono::steady_clock::now() < deadline)
        {
            client.step();
            if (!reached && client.count >= expect)
            {
                reached = true;
                enough = std::chrono::steady_clock::now() + linger;
            }
            if (reached && std::chrono::steady_clock::now() >= enough)
            {
                status = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    vostrel::setLogger(nullptr);
    return status;
}
