#pragma once
// What a harness demands of every input: a broken demand prints why and
// aborts, which libFuzzer reports as a crash with the input saved, and which
// fails the corpus replay.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define QM_FUZZ_CHECK(condition, what, detail)                                                                         \
  do {                                                                                                                 \
    if (!(condition)) {                                                                                                \
      std::fprintf(stderr, "fuzz check failed: %s\n  %.*s\n", what, static_cast<int>(std::string_view(detail).size()), \
                   std::string_view(detail).data());                                                                   \
      std::abort();                                                                                                    \
    }                                                                                                                  \
  } while (0)
