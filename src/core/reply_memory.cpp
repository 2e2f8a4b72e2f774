#include "core/reply_memory.h"

// A C library header first: it is what defines __GLIBC__.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

bool keep_reply_memory() {
#if defined(__GLIBC__)
  // Blocks below 32 MB (glibc's largest setting) come from the heap, and up to
  // 64 MB freed at its top stays there for the next reply.
  return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
#else
  return false;
#endif
}

}  // namespace qm
