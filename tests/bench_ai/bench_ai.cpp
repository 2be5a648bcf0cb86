// Time of the computer player's whole column choice at the depth-7 level (and the depth-4
// level), per position, for the bitboard search the player uses, for the bitboard search as it
// was before its transposition table and move ordering (CPreviousBitboardSearch, kept here only as
// the yardstick) and for the plain search written as the rules state it. The position set is
// fixed: 2000 random positions (random play from the empty board, 0 to 30 coins, no line of four)
// plus the slowest positions found for each search in larger random sets.
//
//   bench_ai                 full run; prints median and worst time per position, node counts,
//                            the ratios previous / bitboard and plain / bitboard measured in this
//                            run, and the times and node counts of the hardest positions
//   bench_ai --smoke         20 random positions only (for ctest); fails if the searches disagree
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
#include "CPreviousBitboardSearch.h"
#include "game/CBitboardSearch.h"
#include "game/CPlainSearch.h"

using vostrel::command::CBitboardSearch;
using vostrel::command::CPlainSearch;
using vostrel::command::CPreviousBitboardSearch;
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
            if (CPlainSearch::hasFourInLine(p.cells, p.toMove))
                return false;
            p.toMove = p.toMove == 1 ? 2 : 1;
        }
        return true;
    }

    // The slowest positions found for the plain and for the previous bitboard search among 6000
    // and 100000 random positions of the same kind (the game tests check the choice on them too).
    const char* const WorstFound[] = {
#include "../game/AiHardPositions.inc"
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
        for (const char* moves : WorstFound)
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
        std::vector<double> times; // per position
        std::vector<u64> nodeCounts; // per position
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
            f.nodeCounts.push_back(nodes);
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
        f.times = times;
        return f;
    }

    bool smoke = false;
    std::vector<Position>& positions()
    {
        static std::vector<Position> set = positionSet(smoke ? 20 : 2000, !smoke);
        return set;
    }

    enum ESearch
    {
        PLAIN,
        PREVIOUS,
        BITBOARD,
        SEARCH_COUNT
    };
    const char* const SearchNames[SEARCH_COUNT] = {"plain", "previous", "bitboard"};
    Figures results[2][SEARCH_COUNT]; // [depth 4, depth 7][search]
    std::vector<u8> chosen[2][SEARCH_COUNT];

    void report(benchmark::State& state, const Figures& f)
    {
        state.counters["median_us"] = f.medianUs;
        state.counters["worst_us"] = f.worstUs;
        state.counters["mean_us"] = f.meanUs;
        state.counters["nodes_mean"] = f.meanNodes;
        state.counters["nodes_max"] = double(f.maxNodes);
        state.counters["positions"] = double(positions().size());
    }

    void run(benchmark::State& state, int depthIndex, ESearch which)
    {
        const int depth = depthIndex == 0 ? 4 : 7;
        const int repetitions = smoke ? 1 : which != PLAIN ? 5 : 1;
        // One search object for the whole set, as a player keeps its own from turn to turn.
        static CBitboardSearch search;
        Figures f;
        for (auto _ : state)
        {
            std::vector<u8>& columns = chosen[depthIndex][which];
            columns.clear();
            if (which == BITBOARD)
                f = measure(
                    positions(), repetitions,
                    [depth](Position& p, u64* n) {
                        return search.searchColumn(p.cells, p.heights, p.toMove, depth, n);
                    },
                    &columns);
            else if (which == PREVIOUS)
                f = measure(
                    positions(), repetitions,
                    [depth](Position& p, u64* n) {
                        return CPreviousBitboardSearch::searchColumn(p.cells, p.heights, p.toMove, depth, n);
                    },
                    &columns);
            else
                f = measure(
                    positions(), repetitions,
                    [depth](Position& p, u64* n) {
                        return CPlainSearch::searchColumn(p.cells, p.heights, p.toMove, depth, n);
                    },
                    &columns);
        }
        results[depthIndex][which] = f;
        report(state, f);
    }

    void BM_Depth7_Bitboard(benchmark::State& state) { run(state, 1, BITBOARD); }
    void BM_Depth7_Previous(benchmark::State& state) { run(state, 1, PREVIOUS); }
    void BM_Depth7_Plain(benchmark::State& state) { run(state, 1, PLAIN); }
    void BM_Depth4_Bitboard(benchmark::State& state) { run(state, 0, BITBOARD); }
    void BM_Depth4_Previous(benchmark::State& state) { run(state, 0, PREVIOUS); }
    void BM_Depth4_Plain(benchmark::State& state) { run(state, 0, PLAIN); }

    // The positions that took the current or the previous search longest at depth 7, with the
    // times and node counts of both.
    void printHardest(int count)
    {
        const Figures& fast = results[1][BITBOARD];
        const Figures& previous = results[1][PREVIOUS];
        const std::vector<Position>& set = positions();
        if (fast.times.size() != set.size() || previous.times.size() != set.size())
            return;
        std::vector<size_t> order(set.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::max(fast.times[a], previous.times[a]) > std::max(fast.times[b], previous.times[b]);
        });
        std::printf("hardest positions at depth 7: bitboard us / nodes, previous us / nodes, ratio\n");
        for (int i = 0; i < count && i < int(order.size()); ++i)
        {
            const size_t k = order[i];
            std::printf("  %-24s %8.1f %7llu   %8.1f %7llu   %5.1f\n", ("\"" + set[k].moves + "\"").c_str(),
                        fast.times[k], static_cast<unsigned long long>(fast.nodeCounts[k]), previous.times[k],
                        static_cast<unsigned long long>(previous.nodeCounts[k]), previous.times[k] / fast.times[k]);
        }
    }
}

BENCHMARK(BM_Depth7_Bitboard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth7_Previous)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth7_Plain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth4_Bitboard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Depth4_Previous)->Iterations(1)->Unit(benchmark::kMillisecond);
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
        const Figures& fast = results[d][BITBOARD];
        if (fast.medianUs <= 0)
            continue;
        std::printf(
            "depth %d over %zu positions: bitboard median %.1f us, worst %.1f us (\"%s\"), %.0f nodes mean, %llu max\n",
            d == 0 ? 4 : 7, positions().size(), fast.medianUs, fast.worstUs, fast.worstPosition.c_str(), fast.meanNodes,
            static_cast<unsigned long long>(fast.maxNodes));
        for (int k = PLAIN; k < BITBOARD; ++k)
        {
            const Figures& other = results[d][k];
            if (other.medianUs <= 0)
                continue;
            int mismatches = 0;
            for (size_t i = 0; i < chosen[d][k].size() && i < chosen[d][BITBOARD].size(); ++i)
                mismatches += chosen[d][k][i] != chosen[d][BITBOARD][i];
            std::printf("               %-8s median %.1f us, worst %.1f us (\"%s\"), %.0f nodes mean, %llu max\n",
                        SearchNames[k], other.medianUs, other.worstUs, other.worstPosition.c_str(), other.meanNodes,
                        static_cast<unsigned long long>(other.maxNodes));
            std::printf(
                "               ratio %s / bitboard: median %.2f, worst %.2f, mean %.2f; different columns: %d\n",
                SearchNames[k], other.medianUs / fast.medianUs, other.worstUs / fast.worstUs,
                other.meanUs / fast.meanUs, mismatches);
            if (mismatches != 0)
                status = 1;
        }
    }
    if (!smoke)
        printHardest(25);
    return status;
}
