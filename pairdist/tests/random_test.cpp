// The random sequence of the error estimate: known values after seeding,
// reproducibility, and re-seeding on a negative seed.
#include "random.h"

#include <gtest/gtest.h>

namespace {

TEST(Ran1, FirstValuesAfterSeedingWithMinusTenAreTheKnownIntegersScaled) {
  Ran1State s{};
  int idum = -10;
  const int expected[] = {176958830, 244112453, 720275268};
  for (int want : expected) {
    // The integer is converted to single precision first, then scaled.
    EXPECT_EQ(ran1(idum, s), static_cast<real>(want) * 1.0e-9f);
  }
  EXPECT_EQ(idum, 1) << "the seed word is set to 1 after initialisation";
}

TEST(Ran1, TheSameSeedGivesTheSameSequence) {
  Ran1State a{}, b{};
  int seed_a = -12345, seed_b = -12345;
  for (int i = 0; i < 200; ++i) {
    const real u = ran1(seed_a, a);
    EXPECT_EQ(u, ran1(seed_b, b)) << "draw " << i;
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
  }
}

TEST(Ran1, ANegativeSeedRestartsTheSequence) {
  Ran1State s{};
  int idum = -10;
  const real first = ran1(idum, s);
  ran1(idum, s);
  idum = -10;
  EXPECT_EQ(ran1(idum, s), first);
}

TEST(Ran1, AFreshStateSeedsEvenFromAPositiveWord) {
  // A positive seed word on the first call still initialises the table (from
  // |idum|), so seeds 10 and -10 start alike.
  Ran1State a{}, b{};
  int plus = 10, minus = -10;
  EXPECT_EQ(ran1(plus, a), ran1(minus, b));
}

}  // namespace
