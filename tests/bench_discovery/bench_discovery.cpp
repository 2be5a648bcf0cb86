// How soon the discovery client and server stop when asked to in the middle of the pause between
// two searches. Each iteration starts a side, waits a fifth of the pause and times the stop (the
// command's destruction, which joins its thread). The counter "per_pause" is the stop's time as a
// share of the pause: a thread that looks at the request every 50 ms shows 0.1 or less; one whose
// pause ignored the request would show about 0.8.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include "network/CCommandDiscoveryClient.h"
#include "network/CCommandDiscoveryServer.h"
#include "network/CDiscoveryClientThread.h"
#include "serializer/CSerializerFactoryBin.h"

using vostrel::network::CCommandDiscoveryClient;
using vostrel::network::CCommandDiscoveryServer;
using vostrel::network::CDiscoveryClientThread;
using vostrel::serializer::CSerializerFactoryBin;

namespace
{
    constexpr irr::u16 BenchDiscoveryPort = 46094;

    struct SilentClient : CCommandDiscoveryClient
    {
        SilentClient() : CCommandDiscoveryClient(new CSerializerFactoryBin, BenchDiscoveryPort, "Drozzle") {}
        void onServerFound(const std::string&, const std::string&, irr::u16) override {}
        void onSearchFailed(const std::string&) override {}
    };

    template <class Make>
    void stopInPause(benchmark::State& state, Make make)
    {
        const auto pause = CDiscoveryClientThread::SearchTime;
        double stopSeconds = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            std::unique_ptr<vostrel::command::ICommand> side(make());
            std::this_thread::sleep_for(pause / 5);
            const auto start = std::chrono::steady_clock::now();
            state.ResumeTiming();
            side.reset();
            stopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double iterations = static_cast<double>(state.iterations());
        state.counters["per_pause"] =
            iterations > 0 ? stopSeconds / iterations / std::chrono::duration<double>(pause).count() : 0;
    }

    void ClientStop(benchmark::State& state)
    {
        stopInPause(state, [] { return new SilentClient; });
    }
    void ServerStop(benchmark::State& state)
    {
        stopInPause(state, [] {
            return new CCommandDiscoveryServer(new CSerializerFactoryBin, "Host", 46093, BenchDiscoveryPort, "Drozzle");
        });
    }
    BENCHMARK(ClientStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
    BENCHMARK(ServerStop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
}

int main(int argc, char** argv)
{
    // A network namespace of our own: the client's searches go nowhere but its own loopback.
    if (unshare(CLONE_NEWNET) != 0)
    {
        std::perror("bench_discovery: cannot make a network namespace of its own; skipped");
        return 77;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
