// Wheel benchmarks: the search's size against its effort for coverings C(v, 5, t) of the program's
// game and a lotto design, beside the best-known size and the lower bound, on every core, at a
// fixed effort and at the default one (the effort the problem's size asks for); and the exhaustive
// proof of the largest of them.
#include "bench/bench_registry.h"

#include "stats/wheel_check.h"
#include "stats/wheel_records.h"
#include "stats/wheel_search.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv {

namespace {

struct WheelCase {
    int v;
    int t;
    // The drawn numbers of "t if m"; m = t for a covering.
    int m;
};

// 17 numbers "3 if 3": its best-known size is Schönheim's bound, so the minimum. 19 and 35
// numbers "3 if 3": where the plain annealing stays far from the best known and the group runs
// matter. 23 and 25 numbers "3 if 3" and 33 and 36 numbers "2 if 2" start from known designs
// (those of 23 and 33 numbers found by group searches; 33 numbers meet the lower bound at once).
constexpr WheelCase Cases[] = { { 14, 3, 3 }, { 15, 3, 3 }, { 16, 3, 3 }, { 17, 3, 3 },
    { 19, 3, 3 }, { 20, 3, 3 }, { 23, 3, 3 }, { 25, 3, 3 }, { 35, 3, 3 }, { 36, 3, 3 },
    { 21, 2, 2 }, { 25, 2, 2 }, { 33, 2, 2 }, { 36, 2, 2 }, { 20, 3, 4 } };
// The efforts each case runs at: a fixed one, and the default (none given, which WheelEffortFor
// turns into the problem's own).
constexpr std::optional<long> Efforts[] = { 10'000'000, std::nullopt };
constexpr int TicketSize = 5;
// Within this share above the best-known size counts as near it.
constexpr double NearBestShare = 0.03;

stats::WheelProblem Problem(WheelCase c)
{
    stats::WheelProblem problem;
    for (int number = 1; number <= c.v; ++number)
        problem.pool.push_back(number);
    problem.ticket_size = TicketSize;
    problem.guarantee = { c.t, c.m };
    return problem;
}

long EffortOf(const stats::WheelProblem& problem, std::optional<long> effort)
{
    return effort.value_or(WheelEffortFor(problem));
}

struct Row {
    WheelCase c;
    long effort;
    double seconds;
    std::size_t size;
    int greedy;
    std::uint64_t bound;
    std::optional<int> best;
};

std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

void BM_Wheel(benchmark::State& state, WheelCase c, std::optional<long> effort)
{
    const stats::WheelProblem problem = Problem(c);
    stats::WheelOptions options;
    options.effort = effort;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto built = BuildWheel(problem, options);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (const std::string* refusal = std::get_if<std::string>(&built)) {
            state.SkipWithError(refusal->c_str());
            return;
        }
        const stats::WheelResult& result = std::get<stats::WheelResult>(built);
        state.counters["tickets"] = double(result.tickets.size());
        state.counters["bound"] = double(result.lower_bound);
        if (result.best_known)
            state.counters["best_known"] = *result.best_known;
        Rows().push_back({ c, EffortOf(problem, effort), seconds, result.tickets.size(),
            result.greedy_size, result.lower_bound, result.best_known });
    }
}

// The proof of a wheel of C(36, 5, 3) as the search gives it at the smallest effort, against
// every 5-subset of the pool (the check the search runs on every wheel it returns).
void BM_WheelProof(benchmark::State& state)
{
    stats::WheelProblem problem = Problem({ 36, 3, 3 });
    stats::WheelOptions options;
    options.effort = Efforts[0];
    const auto built = BuildWheel(problem, options);
    if (!std::holds_alternative<stats::WheelResult>(built)) {
        state.SkipWithError("no wheel to prove");
        return;
    }
    const std::vector<stats::WheelTicket> tickets = std::get<stats::WheelResult>(built).tickets;
    problem.guarantee = { 3, 5 };
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckWheel(problem, tickets).proved);
}

std::string BenchName(WheelCase c, std::optional<long> effort)
{
    const std::string name = c.m == c.t
        ? "C(" + std::to_string(c.v) + ",5," + std::to_string(c.t) + ")"
        : std::to_string(c.v) + "-numbers-" + std::to_string(c.t) + "-if-" + std::to_string(c.m);
    return std::string(WheelPrefix) + name + "/effort-"
        + (effort ? std::to_string(*effort) : "default");
}

} // namespace

void RegisterWheelBenchmarks()
{
    for (const WheelCase& c : Cases) {
        for (std::optional<long> effort : Efforts) {
            benchmark::RegisterBenchmark(BenchName(c, effort).c_str(), BM_Wheel, c, effort)
                ->Iterations(1)
                ->Repetitions(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
        }
    }
    Configure(benchmark::RegisterBenchmark(
        (std::string(WheelPrefix) + "proof-36-numbers-3-if-5").c_str(), BM_WheelProof));
}

void PrintWheelSummary()
{
    if (Rows().empty())
        return;
    std::printf(
        "\n| v | t if m | Effort | Best known | Lower bound | Ours | Seconds | Greedy start | "
        "Within 3 %% of best |\n|---:|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (const Row& row : Rows()) {
        std::string best = row.best ? std::to_string(*row.best) : "";
        std::string near;
        if (row.best)
            near = double(row.size) <= double(*row.best) * (1 + NearBestShare) ? "met"
                                                                               : "**missed**";
        std::printf("| %d | %d if %d | %ld | %s | %llu | %zu | %.1f | %d | %s |\n", row.c.v,
            row.c.t, row.c.m, row.effort, best.c_str(), (unsigned long long)row.bound, row.size,
            row.seconds, row.greedy, near.c_str());
    }
}

} // namespace qv
