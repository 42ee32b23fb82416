#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>

#include "common/auxi/LargeStack.h"

namespace {

// A recursion that spends about 1 KB of stack per level.
std::size_t descend(std::size_t levels) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(levels);
  if (levels == 0) return frame[0];
  return descend(levels - 1) + static_cast<std::size_t>(frame[0] != 0);
}

TEST(LargeStack, TheFunctionRunsOnAStackOfTheSizeAsked) {
  std::size_t size = 0;
  std::size_t levels = 0;
  std::size_t left = 0;
  vesk::aux::runOnLargeStack(std::size_t{256} << 20, [&] {
    left = vesk::aux::stackLeft();
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    // 100 MB deep: far beyond the 8 MB a main thread gets.
    levels = descend(100000);
  });
  EXPECT_GE(size, std::size_t{256} << 20);
  EXPECT_GT(left, std::size_t{255} << 20);
  EXPECT_LE(left, size);
  // The main thread's own stack is far smaller.
  EXPECT_LT(vesk::aux::stackLeft(), std::size_t{255} << 20);
  EXPECT_GT(levels, 0u);
}

TEST(LargeStack, AStackThatCannotBeHadRunsTheFunctionHere) {
  bool ran = false;
  // More than any address space holds: no thread, the function still runs.
  vesk::aux::runOnLargeStack(~std::size_t{0} >> 1, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
