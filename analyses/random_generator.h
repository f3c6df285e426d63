// RandomGeneratorWindow and GenerateRandomSet: sets of five distinct random numbers 1..36.
#pragma once

#include "app/analyzer_window.h"

#include <cstdint>
#include <random>

// A uniform pseudo-random source of the integers 0..35, seeded from the clock.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void SeedFromClock() = 0;
    virtual int Next() = 0; // uniform in 0..35
};

// The program's source: a Mersenne Twister seeded from a fine clock mixed with a counter, so
// two seedings within the same clock tick still start different sequences.
class ClockSeededRandomSource final : public RandomSource {
public:
    void SeedFromClock() override;
    int Next() override;

private:
    std::mt19937 engine_;
    std::uint32_t seedings_ = 0;
};

// Seeds the source from the clock and fills RandomSet with five different numbers 1..36,
// drawing again for a position whenever the value repeats an earlier one.
void GenerateRandomSet(SharedState& state, RandomSource& source);

class RandomGeneratorWindow final : public AnalyzerWindow {
public:
    RandomGeneratorWindow(AnalyzerWindow* parent, const QString& caption);
};
