// The reply memory setting must take effect where the program runs: without
// it each big reply is mapped on its own and handed back at once, and the next
// call faults every page in again.
#include "core/reply_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>

TEST(ReplyMemory, BigRepliesComeFromTheHeapAndStayThere) {
  ASSERT_TRUE(qm::keep_reply_memory());
  constexpr std::size_t kReply = 8u << 20;  // a season's list is several MB
  const std::size_t mapped_before = mallinfo2().hblkhd;
  {
    std::unique_ptr<char, decltype(&std::free)> reply(static_cast<char*>(std::malloc(kReply)), &std::free);
    ASSERT_NE(reply, nullptr);
    std::memset(reply.get(), 'x', kReply);
    EXPECT_LT(mallinfo2().hblkhd, mapped_before + kReply) << "the reply was mapped on its own";
  }
  // Freed, it stays in the heap for the next reply rather than going back.
  EXPECT_GE(mallinfo2().fordblks, kReply);
}
#endif
