// Uniform random numbers for the error estimate: a subtractive generator on
// 55 integer state words (modulus 1e9), returning single-precision values in [0, 1)
// for every seed.
#pragma once

#include "state.h"

// State of the generator; `iff` = 0 until the first call initialises it.
struct Ran1State {
  int ma[56];  // ma(1 … 55) state words, slot 0 unused
  int inext;   // index of the next word to update
  int inextp;  // index of the word 31 places ahead
  int iff;     // 0 before initialisation, 1 after
};

// Next value of the sequence held in `s`. A negative `idum` (or a fresh state)
// re-seeds from |idum|; idum is then set to 1 so that later calls continue.
real ran1(int& idum, Ran1State& s);

// The same on the sequence of the running analysis, which its driver uses.
real ran1(int& idum);

// The seed of the error estimate from the volume fraction at the optimum:
// idum = −trunc(2^30·eta), limited to the integer range (0 for a value that is
// not a number).
int seed_from_volume_fraction(real eta);
