#include "app/startup.h"
#include "core/reply_memory.h"

int main() {
  qm::keep_reply_memory();
  qm::run();
}
