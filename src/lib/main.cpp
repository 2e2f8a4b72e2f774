/*
 * Runs the whole program through qm::run; if that returns, the exit status is 0.
 */
#include "lib/startup.h"

int main() {
  qm::run();
}
