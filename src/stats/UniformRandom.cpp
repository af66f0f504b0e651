// Combined multiplicative congruential generator (two components stepped by
// Schrage's decomposition, so no product exceeds 32 bits).
#include "stats/UniformRandom.hpp"

namespace varnel {
namespace {

// Constant-initialised: the fixed start seeds are in place before any code runs.
GeneratorSeeds generatorState;

// One component, seed -> multiplier * seed mod modulus, with
// modulus = multiplier * quotient + remainder.
struct GeneratorComponent {
    std::int64_t multiplier;
    std::int64_t quotient;
    std::int64_t remainder;
    std::int64_t modulus;
};

constexpr GeneratorComponent FirstComponent{40014, 53668, 12211, 2147483563};
constexpr GeneratorComponent SecondComponent{40692, 52774, 3791, 2147483399};

// Schrage step of one component. Computed in 64 bits and narrowed, which
// matches 32-bit wrapping for any stored state.
std::int32_t SchrageStep(std::int32_t seed, const GeneratorComponent& component) noexcept {
    const std::int64_t k = seed / component.quotient;
    auto next = static_cast<std::int32_t>(component.multiplier * (seed - k * component.quotient) -
                                          k * component.remainder);
    if (next < 0) {
        next = static_cast<std::int32_t>(next + component.modulus);
    }
    return next;
}

// The literal scale, slightly below the reciprocal of the first modulus.
constexpr Real UniformScale = 4.656613e-10L;

}  // namespace

GeneratorSeeds& RandomGeneratorState() noexcept {
    return generatorState;
}

Real UniformRandom() noexcept {
    GeneratorSeeds& s = generatorState;
    s.seed1 = SchrageStep(s.seed1, FirstComponent);
    s.seed2 = SchrageStep(s.seed2, SecondComponent);
    auto z = static_cast<std::int32_t>(std::int64_t{s.seed1} - s.seed2);
    if (z < 1) {
        z = static_cast<std::int32_t>(z + std::int64_t{2147483562});
    }
    return static_cast<Real>(z) * UniformScale;
}

}  // namespace varnel
