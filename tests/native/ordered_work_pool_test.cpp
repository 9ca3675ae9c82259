#include "core/ordered_work_pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Each slot carries a number in and its square out; the caller checks them oldest first.
struct Squares {
  std::vector<long> in, out;
  explicit Squares(std::size_t slots) : in(slots), out(slots) {}
};

TEST(OrderedWorkPool, WorkComesBackInTheOrderItWasHandedOut) {
  for (unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    Squares s(threads * 3);
    OrderedWorkPool pool(threads, s.in.size(), [&](std::size_t slot, unsigned) { s.out[slot] = s.in[slot] * s.in[slot]; });
    long next = 0, expected = 0;
    while (expected < 1000) {
      if (next < 1000 && !pool.Full()) {
        s.in[pool.FillSlot()] = next++;
        pool.Submit();
        continue;
      }
      const std::size_t slot = pool.WaitOldest();
      ASSERT_EQ(s.out[slot], expected * expected);
      ++expected;
      pool.ReleaseOldest();
    }
    EXPECT_TRUE(pool.Empty());
  }
}

TEST(OrderedWorkPool, AWorkersExceptionReachesTheCallerAndNothingHangs) {
  Squares s(6);
  OrderedWorkPool pool(3, s.in.size(), [&](std::size_t slot, unsigned) {
    if (s.in[slot] == 2) throw std::runtime_error("bad piece");
  });
  for (long i = 0; i < 6; ++i) {
    s.in[pool.FillSlot()] = i;
    pool.Submit();
  }
  EXPECT_NO_THROW(pool.WaitOldest());
  pool.ReleaseOldest();
  EXPECT_NO_THROW(pool.WaitOldest());
  pool.ReleaseOldest();
  EXPECT_THROW(pool.WaitOldest(), std::runtime_error);
  pool.Abandon();
  EXPECT_TRUE(pool.Empty());
  // The pool can go with slots in flight: its destructor joins every thread.
  for (long i = 10; i < 16; ++i) {
    s.in[pool.FillSlot()] = i;
    pool.Submit();
  }
}

}  // namespace
