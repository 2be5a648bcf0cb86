// Time of the computer player's whole column choice at the depth-7 level (and the depth-4
// level), per position, for the bitboard search the player uses and for the plain search written
// as the rules state it. The position set is fixed: 2000 random positions (random play from the
// empty board, 0 to 30 coins, no line of four) plus the slowest positions found for each search
// in larger random sets.
//
//   bench_ai                 full run; prints median and worst time per position, node counts and
//                            the ratio plain / bitboard measured in this run
//   bench_ai --smoke         20 random positions only (for ctest); fails if the two searches disagree
//
// Per position each search runs `repetitions` times and its fastest run counts, which keeps
// scheduler noise out of the per-position figures; run it pinned to one core
// (taskset -c 2 bench_ai) on an idle machine.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "game/CBitboardSearch.h"
#include "game/CCommandAIInput.h"

using vostrel::command::CBitboardSearch;
using vostrel::command::CCommandAIInput;
using irr::u64;
using irr::u8;

namespace
{
    struct Position
    {
        std::string moves;
        u8 cells[42] = {};
        u8 heights[7] = {};
        u8 toMove = 1;
    };

    // Plays the columns; false if a column is full or a line of four appears.
    bool build(Position& p, const std::string& moves)
    {
        p = Position();
        p.moves = moves;
        for (char ch : moves)
        {
            const int c = ch - '0';
            if (c < 0 || c > 6 || p.heights[c] >= 6)
                return false;
            p.cells[p.heights[c] * 7 + c] = p.toMove;
            ++p.heights[c];
            if (CCommandAIInput::hasFourInLine(p.cells, p.toMove))
                return false;
            p.toMove = p.toMove == 1 ? 2 : 1;
        }
        return true;
    }

    // The slowest positions found for the plain and for the bitboard search among 6000 and
    // 100000 random positions of the same kind.
    const char* const WORST_FOUND[] = {
        "612645065", "5064412565", "206265", "5003565603352", "24030", "60226221", "23341", "22446165", "256265", "4032",
        "054215502214446521", "13513533", "13365133", "6502446126422", "13366355311", "131353553", "244241502264", "533336",
        "13330116304", "05415444104",
    };

    std::vector<Position> positionSet(int randomCount, bool withWorst)
    {
        std::vector<Position> set;
        std::mt19937 rng(20261215);
        while (int(set.size()) < randomCount)
        {
            std::string moves;
            const int n = int(rng() % 31);
            for (int i = 0; i < n; ++i)
                moves += char('0' + rng() % 7);
            Position p;
            if (build(p, moves))
                set.push_back(p);
        }
        for (const char* moves : WORST_FOUND)
        {
            if (!withWorst)
                break;
            Position p;
            if (build(p, moves))
                set.push_back(p);
        }
        return set;
    }

    struct Figures
    {
        double medianUs = 0, worstUs = 0, meanUs = 0;
        double meanNodes = 0;
        u64 maxNodes = 0;
        std::string worstPosition;
    };

    template <typename Search>
    Figures measure(const std::vector<Position>& set, int repetitions, Search search, std::vector<u8>* columns)
    {
        std::vector<double> times;
        Figures f;
        double total = 0, nodesTotal = 0;
        for (const Position& p : set)
        {
            double best = 1e30;
            u64 nodes = 0;
            u8 column = 255;
            for (int r = 0; r < repetitions; ++r)
            {
                Position work = p;
                u64 n = 0;
                const auto t0 = std::chrono::steady_clock::now();
                column = search(work, &n);
                const auto t1 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(column);
                best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
                nodes = n;
            }
            if (columns != nullptr)
                columns->push_back(column);
            times.push_back(best);
            total += best;
            nodesTotal += double(nodes);
            f.maxNodes = std::max(f.maxNodes, nodes);
            if (best > f.worstUs)
            {
                f.worstUs = best;
                f.worstPosition = p.moves;
            }
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        f.medianUs = sorted[sorted.size() / 2];
        f.meanUs = total / double(set.size());
        f.meanNodes = nodesTotal / double(set.size());
        return f;
    }

    bool smoke = false;
    std::vector<Position>& positions()
    {
        static std::vector<Position> set = positionSet(smoke ? 20 : 2000, !smoke);
        return set;
    }

    Figures results[2][2]; // [depth 4, depth 7][plain, bitboard]
    std::vector<u8> chosen[2][2];

    void report(benchmark::State& state, const Figures& f)
    {
        state.counters["median_us"] = f.medianUs;
        state.counters["worst_us"] = f.worstUs;
        state.counters["mean_us"] = f.meanUs;
        state.counters["nodes_mean"] = f.meanNodes;
        state.counters["nodes_max"] = double(f.maxNodes);
        state.counters["positions"] = double(positions().size());
    }

    void run(benchmark::State& state, int depthIndex, bool fast)
    {
        const int depth = depthIndex == 0 ? 4 : 7;
        const int repetitions = smoke ? 1 : fast ? 5 : 1;
        Figures f;
        for (auto _ : state)
        {
            chosen[depthIndex][fast].clear();
            if (fast)
                f = measure(positions(), repetitions, [depth](Position& p, u64* n) {
                        return CBitboardSearch::searchColumn(p.cells, p.heights, p.toMove, depth, n);
                    }, &chosen[depthIndex][fast]);
            else
                f = measure(positions(), repetitions, [depth](Position& p, u64* n) {
                        return CCommandAIInput::searchColumnPlain(p.cells, p.heights, p.toMove, depth, n);
                    }, &chosen[depthIndex][fast]);
        }
        results[depthIndex][fast] = f;
        report(state, f);
    }

    void BM_Depth7_Bitboard(benchmark::State& state) { run(state, 1, true); }
    void BM_Depth7_Plain(benchmark::State& state) { run(state, 1, false); }
    void BM_Depth4_Bitboard(benchmark::State& state) { run(state, 0, true); }
    void BM_Depth4_Plain(benchmark::State& state) { run(state, 0, false); }
}

BENCHMARK(BM_Depth7_Bitboard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth7_Plain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth4_Bitboard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth4_Plain)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    int status = 0;
    for (int d = 0; d < 2; ++d)
    {
        const Figures& plain = results[d][0];
        const Figures& fast = results[d][1];
        if (plain.medianUs <= 0 || fast.medianUs <= 0)
            continue;
        int mismatches = 0;
        for (size_t i = 0; i < chosen[d][0].size() && i < chosen[d][1].size(); ++i)
            mismatches += chosen[d][0][i] != chosen[d][1][i];
        std::printf("depth %d over %zu positions: bitboard median %.1f us, worst %.1f us (\"%s\"), %.0f nodes mean, %llu max\n",
                    d == 0 ? 4 : 7, positions().size(), fast.medianUs, fast.worstUs, fast.worstPosition.c_str(), fast.meanNodes,
                    static_cast<unsigned long long>(fast.maxNodes));
        std::printf("               plain    median %.1f us, worst %.1f us (\"%s\"), %.0f nodes mean, %llu max\n", plain.medianUs,
                    plain.worstUs, plain.worstPosition.c_str(), plain.meanNodes, static_cast<unsigned long long>(plain.maxNodes));
        std::printf("               ratio plain / bitboard: median %.1f, worst %.1f, mean %.1f; different columns: %d\n",
                    plain.medianUs / fast.medianUs, plain.worstUs / fast.worstUs, plain.meanUs / fast.meanUs, mismatches);
        if (mismatches != 0)
            status = 1;
    }
    return status;
}
