#include <string>
#include <vector>

#include "tests/play/rules/RulesTestSupport.h"

namespace bz::rules::test {
namespace {

class ManualSchedulerTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    setNoMoveBoard();
    // Corner and edge squares whose blasts touch neither each other nor column 3.
    for (int c : {0, 5, 33}) makeBomb(c, SPECIAL_CODE_SQUARE);
  }
  RulesTask bombTask(int cell) {
    RulesTask t;
    t.kind = RulesTaskKind::SpecialBoom;
    t.slot = static_cast<int16_t>(core.slotOf(at(cell)));
    t.generation = at(cell).recycleCount;
    return t;
  }
  // "bomb <cell> @<time>" and "refill @<time>" in the order they happened.
  std::vector<std::string> trace() const {
    std::vector<std::string> out;
    for (const Rec& r : host.recs) {
      const std::string at = " @" + std::to_string(static_cast<int>(r.time * 100 + 0.5));
      if (r.what == Event::BombSetOff) out.push_back("bomb " + std::to_string(r.a) + at);
      if (r.what == Event::Refilled) out.push_back("refill" + at);
    }
    return out;
  }
};

TEST_F(ManualSchedulerTest, DueOrderThenScheduleOrder) {
  sched.schedule(0.5f, bombTask(33));
  sched.schedule(0.1f, bombTask(0));
  sched.schedule(0.1f, bombTask(5));
  EXPECT_EQ(sched.pending(), 3u);
  EXPECT_DOUBLE_EQ(sched.nextDue(), 0.1f);
  EXPECT_EQ(sched.advance(0.05), 0);
  EXPECT_EQ(sched.advance(0.05), 2);  // both 0.1 s tasks, in the order they were scheduled
  EXPECT_EQ(sched.runAll(), 4);       // two refills at 0.4, the last bomb at 0.5, its refill
  EXPECT_EQ(trace(), (std::vector<std::string>{"bomb 0 @10", "bomb 5 @10", "refill @40", "refill @40", "bomb 33 @50",
                                               "refill @80"}));
  EXPECT_EQ(sched.pending(), 0u);
  EXPECT_LT(sched.nextDue(), 0.0);
  EXPECT_EQ(sched.runNext(), 0);
}

TEST_F(ManualSchedulerTest, ANegativeDelayIsNoDelayAndTheClockNeverGoesBack) {
  sched.advance(1.0);
  sched.schedule(-3.f, bombTask(0));
  EXPECT_DOUBLE_EQ(sched.nextDue(), 1.0);
  EXPECT_EQ(sched.runNext(), 1);
  EXPECT_DOUBLE_EQ(sched.now(), 1.0);
}

TEST_F(ManualSchedulerTest, TasksForSlotsOffTheBoardAreDropped) {
  RulesTask bad = bombTask(0);
  for (int16_t slot : {static_cast<int16_t>(-1), static_cast<int16_t>(36), static_cast<int16_t>(30000)}) {
    bad.slot = slot;
    core.runTask(bad);
  }
  // A plain block is no bomb to set off.
  core.runTask(bombTask(14));
  EXPECT_TRUE(host.recs.empty());
  EXPECT_FALSE(at(0).isBoomed);
}

}  // namespace
}  // namespace bz::rules::test
