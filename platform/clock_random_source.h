// The pseudo-random source of the random generator: uniform integers 0..35, seeded from the clock.
#pragma once

#include <cstdint>
#include <random>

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
