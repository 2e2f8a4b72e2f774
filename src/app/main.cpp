#include "app/startup.h"
#include "core/malloc_arenas.h"
#include "core/reply_memory.h"

int main() {
  // Before any thread is started.
  qm::limit_malloc_arenas_where_composited();
  qm::keep_reply_memory();
  qm::run();
}
