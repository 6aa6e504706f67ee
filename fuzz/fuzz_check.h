// The one way a fuzz harness reports a fault: a message on standard error, then
// abort(), which libFuzzer records as a crash with its input and which fails the
// plain corpus run.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, message)                                                   \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, \
                   #condition, message);                                                 \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
