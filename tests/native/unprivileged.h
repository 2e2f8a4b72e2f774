#pragma once
// Runs a test's body in a child process for which file permissions count:
// root (as in CI) ignores them, so a root test process hands its folder to
// "nobody" and the child becomes that user. The child's failed checks print
// as usual and make it exit non-zero, which fails the test.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>

namespace qm::testing {

inline void run_unprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (::geteuid() == 0) {
    if (nobody == nullptr) GTEST_SKIP() << "running as root, and there is no user nobody to drop to";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      (void)::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    (void)::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  std::cout.flush();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (nobody != nullptr &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
      std::fprintf(stderr, "cannot become nobody\n");
      ::_exit(2);
    }
    body();
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (status " << status << ")";
}

}  // namespace qm::testing
