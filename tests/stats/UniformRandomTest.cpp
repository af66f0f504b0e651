/*
 * Checks UniformRandom through the shared seeds that RandomGeneratorState exposes by reference.
 * The first test pins the opening draws from the default seeds; the second overwrites the seeds
 * and steps a plain 64-bit model beside the generator, comparing both after each draw.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "stats/UniformRandom.hpp"

namespace varnel {
namespace {

// Must run first in its process: it checks the state nothing has drawn from.
TEST(UniformRandom, StartsFromTheFixedSeeds) {
    EXPECT_EQ(RandomGeneratorState().seed1, 897183450);
    EXPECT_EQ(RandomGeneratorState().seed2, 1841323562);
    EXPECT_EQ(UniformRandom(), 1120735397 * 4.656613e-10L);
    EXPECT_NEAR(1120735397 * 4.656613e-10L, 0.5218831019L, 1e-10L);
    EXPECT_EQ(RandomGeneratorState().seed1, 415845629);
    EXPECT_EQ(RandomGeneratorState().seed2, 1442593794);
    EXPECT_EQ(UniformRandom(), 376398899 * 4.656613e-10L);
}

// Schrage's decomposition must give the plain modular products.
TEST(UniformRandom, StepsEachComponentByItsModularMultiplier) {
    // The third pair is each modulus less one, the largest state; 53668 and 52774 are the whole
    // quotients of modulus by multiplier.
    const GeneratorSeeds starts[] = {
        {}, {1, 1}, {2147483562, 2147483398}, {53668, 52774}, {123456789, 987654321}};
    for (const GeneratorSeeds& start : starts) {
        RandomGeneratorState() = start;
        std::int64_t s1 = start.seed1;
        std::int64_t s2 = start.seed2;
        for (int i = 0; i < 2000; ++i) {
            const Real u = UniformRandom();
            s1 = s1 * 40014 % 2147483563;
            s2 = s2 * 40692 % 2147483399;
            std::int64_t z = s1 - s2;
            // From the default seeds z is 415845629 - 1442593794 = -1026748165, which wraps to
            // 1120735397.
            if (z < 1) {
                z += 2147483562;
            }
            ASSERT_EQ(RandomGeneratorState().seed1, s1) << i;
            ASSERT_EQ(RandomGeneratorState().seed2, s2) << i;
            ASSERT_EQ(u, static_cast<Real>(z) * 4.656613e-10L) << i;
            ASSERT_TRUE(u > 0 && u < 1) << i;
        }
    }
}

}  // namespace
}  // namespace varnel
