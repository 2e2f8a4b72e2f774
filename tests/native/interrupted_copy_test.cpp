// A signal that arrives while duplicate_project_file writes the copy: the
// system call fails with EINTR, exactly as a write does when interrupted.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "command_fixture.h"

namespace {
std::atomic<int> interruptions_left{0};
}  // namespace

// Stands in for the C library's pwrite64, through which SQLite writes pages,
// in this test program: the first calls fail as if a signal had arrived, the
// rest do the real write.
extern "C" ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  if (interruptions_left.load() > 0) {
    --interruptions_left;
    errno = EINTR;
    return -1;
  }
  using Real = ssize_t (*)(int, const void*, size_t, off64_t);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pwrite64"));
  return real(fd, buf, count, offset);
}

namespace qm::testing {
namespace {

using InterruptedCopy = CommandFixture;

TEST_F(InterruptedCopy, DuplicateRetriesAfterASignal) {
  const auto source = create("a.db", "A");
  ok("insert_scene_after");
  const auto copy = path("copy.db");
  interruptions_left = 3;
  ok("duplicate_project_file", Json{{"srcPath", source}, {"dstPath", copy}, {"newTitle", "Copy"}}.dump());
  EXPECT_EQ(interruptions_left.load(), 0);
  ok("open_project", Json{{"path", copy}}.dump());
  EXPECT_EQ(Json::parse(ok("list_scenes")).size(), 1u);
}

}  // namespace
}  // namespace qm::testing
