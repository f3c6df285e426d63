// RandomGeneratorWindow and GenerateRandomSet.
#include "analyses/random_generator.h"

#include <chrono>

namespace {

constexpr int NumbersInGame = 36;

constexpr ButtonSpec ViewButtons[] = {
    { 1019, "Generate New Random Numbers", 7, 386, 410, 50 },
    { 1013, "Exit", 417, 386, 215, 50 },
};

} // namespace

void ClockSeededRandomSource::SeedFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seed { std::uint32_t(ticks), std::uint32_t(std::uint64_t(ticks) >> 32),
        ++seedings_ };
    engine_.seed(seed);
}

int ClockSeededRandomSource::Next()
{
    return std::uniform_int_distribution<int>(0, NumbersInGame - 1)(engine_);
}

void GenerateRandomSet(SharedState& state, RandomSource& source)
{
    source.SeedFromClock();
    auto& set = state.RandomSet;
    int position = 0;
    while (position < int(set.size())) {
        const auto value = std::uint8_t(source.Next() + 1);
        set[position] = value;
        bool repeated = false;
        for (int earlier = 0; earlier < position; ++earlier)
            repeated = repeated || set[earlier] == value;
        if (!repeated)
            ++position;
    }
}

RandomGeneratorWindow::RandomGeneratorWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeRandomGenerator;
    SetViewAttributes();
    CreateButtons(ViewButtons);
    LoadMenuResource("menu0");
}
