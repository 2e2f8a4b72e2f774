#include "core/malloc_arenas.h"

// A C library header first: it is what defines __GLIBC__.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/rendering_mode.h"

namespace qm {

bool limit_malloc_arenas_where_composited() {
  if (!choose_rendering_mode(read_graphics_path()).malloc_arenas_limited) return false;
#if defined(__GLIBC__)
  return mallopt(M_ARENA_MAX, 2) == 1;
#else
  return false;
#endif
}

}  // namespace qm
