#include "app/startup.h"
#include "core/malloc_arenas.h"
#include "core/rendering_mode.h"
#include "core/reply_memory.h"

int main() {
  // Before any thread is started.
  if (qm::choose_rendering_mode(qm::read_graphics_path()).malloc_arenas_limited) qm::limit_malloc_arenas();
  qm::keep_reply_memory();
  qm::run();
}
