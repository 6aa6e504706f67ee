// Subtractive random generator for the error estimate (see random.h).
// Seeds of magnitude up to 161803398 give values in [0, 1); a larger seed makes
// the first state word negative, because the seed difference is not made
// positive before the remainder, and the sequence then follows the same steps.
#include "random.h"

#include <cstdlib>

namespace {
constexpr int kModulus = 1000000000;
constexpr int kSeedConstant = 161803398;
constexpr real kScale = 1.0e-9f;

void seed(int idum, Ran1State& s) {
  s.iff = 1;
  // mj := (161803398 − |idum|) rem m, the remainder taking the sign of the dividend
  int mj = (kSeedConstant - std::abs(idum)) % kModulus;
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

Ran1State& shared_state() {
  static Ran1State s{};
  return s;
}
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
