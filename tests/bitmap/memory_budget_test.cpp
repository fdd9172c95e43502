// Bitmaps share one memory budget: past it an allocation is refused like a
// side that is too large, with one line naming the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/memory_budget.h"
#include "engine/node.h"

namespace quib {
namespace {

// Bytes in a mebibyte.
constexpr int64_t kMiB = 1 << 20;

class MemoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](const char* text) { lines.emplace_back(text); });
    node.label = "huge float";
    executionContext().node = &node;
    // The limit sits 5 MiB above what is already held, so bitmaps alive elsewhere do not shift the
    // numbers.
    memoryBudget().setLimit(memoryBudget().used() + 5 * kMiB);
  }
  void TearDown() override {
    // Restores an unlimited budget and detaches the node and sink so later tests run unaffected.
    memoryBudget().setLimit(MemoryBudget::kUnlimited);
    executionContext().node = nullptr;
    setLogSink({});
  }
  OperatorNode node;
  std::vector<std::string> lines;
};

TEST_F(MemoryBudgetTest, AnAllocationPastTheLimitIsRefusedWithALineNamingTheNode) {
  const int64_t before = memoryBudget().used();
  Bitmap first, second;
  // 512 x 512 pixels x 4 floats x 4 bytes = 4 MiB.
  ASSERT_TRUE(first.allocate(512));  // 4 MiB
  EXPECT_EQ(memoryBudget().used() - before, 4 * kMiB);
  lines.clear();
  // A second 4 MiB would reach 8 MiB, past the 5 MiB headroom.
  EXPECT_FALSE(second.allocate(512));
  EXPECT_EQ(second.side, 0);
  EXPECT_EQ(second.pixels, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"huge float\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("memory limit of"), std::string::npos) << lines[0];
  EXPECT_EQ(memoryBudget().used() - before, 4 * kMiB) << "a refusal holds nothing";

  first.release();
  EXPECT_EQ(memoryBudget().used(), before);
  EXPECT_TRUE(second.allocate(512)) << "freed memory can be used again";
}

TEST_F(MemoryBudgetTest, ResizingCountsTheNewSideAndGivesBackTheOld) {
  const int64_t before = memoryBudget().used();
  {
    Bitmap b;
    ASSERT_TRUE(b.allocate(256));  // 1 MiB
    // For a moment 1 + 4 = 5 MiB are held, exactly the headroom. After the resize only the new 4
    // MiB count.
    b.resizeTo(512);               // 4 MiB while both are held
    EXPECT_EQ(b.side, 512);
    EXPECT_EQ(memoryBudget().used() - before, 4 * kMiB);
    // 16 MiB exceeds the headroom, and the old 4 MiB is given back as well, so nothing stays
    // counted.
    b.resizeTo(1024);  // 16 MiB: past the limit, the bitmap ends empty
    EXPECT_EQ(b.side, 0);
    EXPECT_EQ(memoryBudget().used(), before);
    ASSERT_TRUE(b.allocate(128));
  }
  EXPECT_EQ(memoryBudget().used(), before) << "destruction gives the bytes back";
}

TEST(MemoryBudget, TakesOnlyWhatFits) {
  MemoryBudget budget;
  budget.setLimit(100);
  EXPECT_TRUE(budget.take(60));
  // 60 + 41 = 101 exceeds 100 and is refused without taking anything, so 40 then fills the budget
  // exactly.
  EXPECT_FALSE(budget.take(41));
  EXPECT_TRUE(budget.take(40));
  EXPECT_EQ(budget.used(), 100);
  budget.give(100);
  EXPECT_EQ(budget.used(), 0);
  MemoryBudget unlimited;
  // A default budget takes even 2^50 bytes.
  EXPECT_TRUE(unlimited.take(int64_t{1} << 50));
}

}  // namespace
}  // namespace quib
