// Subtractive random generator for the error estimate (see random.h).
// The seed difference 161803398 − |idum| is made positive before the
// remainder, so every seed gives state words in [0, 1e9) and values in [0, 1);
// seeds of magnitude up to 161803398 give the sequence they always gave.
#include "random.h"
#include "run_context.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kModulus = 1000000000;
constexpr int kSeedConstant = 161803398;
constexpr real kScale = 1.0e-9f;

void seed(int idum, Ran1State& s) {
  s.iff = 1;
  // mj := |161803398 − |idum|| rem m, in 64 bits so that no seed overflows; a
  // negative difference would leave a negative state word that later
  // differences push beyond the integer range.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(idum));
  int mj = static_cast<int>(std::llabs(kSeedConstant - magnitude) % kModulus);
  s.ma[55] = mj;
  int mk = 1;
  // Spread the seed over the table in the order 21, 42, 8, …
  for (int i = 1; i <= 54; ++i) {
    const int ii = (21 * i) % 55;
    s.ma[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kModulus;
    mj = s.ma[ii];
  }
  // Warm the table up: four rounds of ma(i) := ma(i) − ma(1 + (i + 30) mod 55)
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i <= 55; ++i) {
      s.ma[i] -= s.ma[1 + (i + 30) % 55];
      if (s.ma[i] < 0) s.ma[i] += kModulus;
    }
  }
  s.inext = 0;
  s.inextp = 31;
}

// The driver's sequence: one per analysis.
Ran1State& shared_state() { return current_run().part<Ran1State>(); }
}  // namespace

real ran1(int& idum, Ran1State& s) {
  if (idum < 0 || s.iff == 0) {
    seed(idum, s);
    idum = 1;
  }
  if (++s.inext == 56) s.inext = 1;
  if (++s.inextp == 56) s.inextp = 1;
  // mj := ma(inext) − ma(inextp), kept in [0, m)
  int mj = s.ma[s.inext] - s.ma[s.inextp];
  if (mj < 0) mj += kModulus;
  s.ma[s.inext] = mj;
  return static_cast<real>(mj) * kScale;
}

real ran1(int& idum) { return ran1(idum, shared_state()); }

int seed_from_volume_fraction(real eta) {
  // 2^30·eta truncated toward zero; beyond the integer range (or not a number)
  // the seed is the largest magnitude, which the generator takes like any other.
  constexpr real kLimit = 2147483520.0f;  // the largest single-precision value below 2^31
  const real scaled = 1073741824.0f * eta;
  if (std::isnan(scaled)) return 0;
  if (scaled >= kLimit) return -2147483520;
  if (scaled <= -kLimit) return 2147483520;
  return -static_cast<int>(scaled);
}
