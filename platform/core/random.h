#pragma once
// Seedable uniform random source. Range(min, max) returns a float in
// [min, max]; with min > max the bounds are swapped.

#include <cstdint>
#include <random>

namespace tumble {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }
    float Range(float min, float max);

private:
    std::mt19937 engine_;
};

}  // namespace tumble
