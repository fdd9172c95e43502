// The work pool runs every index once, whatever the number of bands.
#include "engine/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quib {
namespace {

class WorkPool : public ::testing::Test {
 protected:
  // The band limit is process-wide, so each test puts it back to 0 and no later test inherits a
  // limit.
  void TearDown() override { setBandLimit(0); }
};

TEST_F(WorkPool, BandsCoverEveryIndexOnce) {
  for (int limit : {1, 2, 3, 7, 64}) {
    setBandLimit(limit);
    for (int64_t count : {1, 5, 100, 1001}) {
      std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
      std::atomic<int> bands{0};
      forBands(count, 1, [&](int64_t begin, int64_t end) {
        ++bands;
        for (int64_t i = begin; i < end; ++i) ++seen[i];
      });
      for (int64_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], 1) << limit << " " << count << " " << i;
      // With second argument 1, the band count is the smaller of limit and count; for example,
      // limit 64 with count 5 gives 5 bands.
      EXPECT_EQ(bands, std::min<int64_t>(limit, count));
    }
  }
}

TEST_F(WorkPool, SmallCountsStayInOneBand) {
  setBandLimit(8);
  int bands = 0;
  // With second argument 60, the 100 indices stay in one band [0, 100) even though the limit is 8.
  forBands(100, 60, [&](int64_t begin, int64_t end) {
    ++bands;
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 100);
  });
  EXPECT_EQ(bands, 1);
}

TEST_F(WorkPool, CallsFromInsideABandRunInThatBand) {
  setBandLimit(4);
  std::atomic<int> inner{0};
  forBands(4, 1, [&](int64_t, int64_t) {
    // A nested call runs its whole range inside the calling band, so the 4 outer bands give 4
    // single-band inner calls.
    forBands(10, 1, [&](int64_t begin, int64_t end) {
      EXPECT_EQ(begin, 0);
      EXPECT_EQ(end, 10);
      ++inner;
    });
  });
  EXPECT_EQ(inner, 4);
}

TEST_F(WorkPool, AFailingBandReachesTheCaller) {
  setBandLimit(4);
  std::atomic<int> ran{0};
  // The exception from band 2 reaches the caller only after every band has run, and the pool still
  // serves the next call.
  EXPECT_THROW(forBands(4, 1,
                        [&](int64_t begin, int64_t) {
                          ++ran;
                          if (begin == 2) throw std::runtime_error("band");
                        }),
               std::runtime_error);
  EXPECT_EQ(ran, 4);  // the other bands still ran to the end
  std::atomic<int64_t> after{0};
  forBands(8, 1, [&](int64_t begin, int64_t end) { after += end - begin; });
  EXPECT_EQ(after, 8);  // the pool takes the next call
}

}  // namespace
}  // namespace quib
