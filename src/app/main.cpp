#include "app/startup.h"

int main() {
  qm::run();
}
