// The random sequence of the error estimate: known values after seeding,
// reproducibility, re-seeding on a negative seed, values in [0, 1) for every
// seed, and the seed taken from the volume fraction.
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "scratch_dir.h"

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

// Seeds beyond 161803398 (a volume fraction above about 0.151) and up to the
// largest integer magnitude give values in [0, 1) without overflowing the state
// words (the sanitizer build checks the arithmetic).
TEST(Ran1, EverySeedGivesValuesInTheUnitInterval) {
  for (int seed : {-161803398, -161803399, -536870912, -1000000000, -2147483647, 2147483647}) {
    SCOPED_TRACE(seed);
    Ran1State s{};
    int idum = seed;
    for (int i = 0; i < 500; ++i) {
      const real u = ran1(idum, s);
      ASSERT_GE(u, 0.0f) << "draw " << i;
      ASSERT_LT(u, 1.0f) << "draw " << i;
    }
  }
}

TEST(Ran1, SeedFromTheVolumeFractionIsLimitedToTheIntegerRange) {
  EXPECT_EQ(seed_from_volume_fraction(1e-8f), -10);
  EXPECT_EQ(seed_from_volume_fraction(0.5f), -536870912);
  EXPECT_EQ(seed_from_volume_fraction(0.0f), 0);
  EXPECT_EQ(seed_from_volume_fraction(-0.25f), 268435456);
  // beyond 2^31 / 2^30 = 2 the product leaves the integer range
  EXPECT_EQ(seed_from_volume_fraction(3.0f), -2147483520);
  EXPECT_EQ(seed_from_volume_fraction(1e30f), -2147483520);
  EXPECT_EQ(seed_from_volume_fraction(-1e30f), 2147483520);
  EXPECT_EQ(seed_from_volume_fraction(std::nanf("")), 0);
}

// A run that once overflowed: a volume fraction of 0.5 answered with the
// diameter 60 and 20 p(r) points ends its search at a volume fraction whose
// seed, 2^30·eta, lies far beyond the integer range (and a seed beyond
// 161803398 overflowed the generator's state words). In the sanitizer build
// either ends the run with a non-zero status.
TEST(Ran1, ARunWithVolumeFractionOneHalfFinishesItsErrorEstimate) {
  ScratchDir dir;
  std::filesystem::copy_file(std::string(PAIRDIST_TEST_DATA) + "/dev_sphere_R30.dat", dir.path() / "data.d");
  dir.write("inputfile.d", answers_file({"", "", "", "60", "0.5", "", "", "", "", "20"}));
  const RunResult run = run_pairdist(dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("  Calculating errors in           2  points"), std::string::npos);
  EXPECT_EQ(lines_of(run.out).back(), " end");
}

}  // namespace
