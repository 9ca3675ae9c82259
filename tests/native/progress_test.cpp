#include "core/progress.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ProgressMeter, PositionOverTheStepsBytes) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t done, total;
    std::optional<int> position;
  } cases[] = {
      {0, 0, std::nullopt},  // a step without a total has no position
      {5, 0, std::nullopt},
      {0, 100, 0},
      {1, 3, 333},
      {50, 100, 500},
      {99, 100, 990},
      {100, 100, 1000},
      {150, 100, 1000},  // a file that grew after it was counted
      {kMax / 2, kMax, 500},  // no overflow with the largest sizes
      {kMax, kMax, 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressMeter::Position(c.done, c.total), c.position) << c.done << "/" << c.total;
}

TEST(ProgressMeter, SecondsLeftAtThePaceSoFar) {
  struct Case {
    std::uint64_t done, total, elapsedMs;
    std::optional<std::uint64_t> left;
  } cases[] = {
      {50, 100, 1999, std::nullopt},  // too early to tell
      {0, 100, 10000, std::nullopt},  // nothing done yet
      {50, 0, 10000, std::nullopt},   // no total
      {100, 100, 10000, std::nullopt},  // done
      {120, 100, 10000, std::nullopt},
      {50, 100, 2000, 2},
      {25, 100, 3000, 9},
      {1, 3, 2500, 5},
      {99, 100, 2000, 1},  // a part of a second left shows as one second
      {1, 1ull << 40, 2000, ((1ull << 40) - 1) * 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressMeter::SecondsLeft(c.done, c.total, c.elapsedMs), c.left)
        << c.done << "/" << c.total << " after " << c.elapsedMs << " ms";
}

TEST(ProgressMeter, TimeLeftText) {
  struct Case {
    std::uint64_t seconds;
    const char* text;
  } cases[] = {
      {0, "残り 約 5 秒"},       {1, "残り 約 5 秒"},       {5, "残り 約 5 秒"},
      {6, "残り 約 10 秒"},      {55, "残り 約 55 秒"},     {56, "残り 約 1 分"},
      {60, "残り 約 1 分"},      {61, "残り 約 2 分"},      {3540, "残り 約 59 分"},
      {3541, "残り 約 1 時間"},  {3600, "残り 約 1 時間"},  {3601, "残り 約 1 時間 1 分"},
      {9000, "残り 約 2 時間 30 分"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLeftText(c.seconds), c.text) << c.seconds;
}

// The window reads the state every tick; the meter lets a view through at most every 100 ms,
// but a new step at once, and estimates from the start of the step.
TEST(ProgressMeter, RefreshesAtMostTenTimesASecondAndANewStepAtOnce) {
  struct Tick {
    std::uint64_t nowMs;
    std::uint32_t serial;
    std::uint64_t done, total;
    bool due;
    std::optional<int> position;
    std::optional<std::uint64_t> left;
  } ticks[] = {
      {1000, 1, 0, 0, true, std::nullopt, std::nullopt},  // first view: a step without a total
      {1050, 1, 0, 0, false, {}, {}},
      {1080, 2, 0, 1000, true, 0, std::nullopt},  // a new step 30 ms later still shows at once
      {1120, 2, 100, 1000, false, {}, {}},
      {1180, 2, 100, 1000, true, 100, std::nullopt},
      {1279, 2, 200, 1000, false, {}, {}},
      {2000, 2, 400, 1000, true, 400, std::nullopt},  // 920 ms into the step: too early to estimate
      {3080, 2, 500, 1000, true, 500, 2},             // 2 s into the step, half done
      {3100, 2, 600, 1000, false, {}, {}},
      {3180, 2, 1000, 1000, true, 1000, std::nullopt},
      {3190, 3, 0, 50, true, 0, std::nullopt},  // the estimate starts again with the step
      {6190, 3, 25, 50, true, 500, 3},
  };
  ProgressMeter meter;
  for (const Tick& t : ticks) {
    ProgressSnapshot snapshot;
    snapshot.stepSerial = t.serial;
    snapshot.done = t.done;
    snapshot.total = t.total;
    const std::optional<ProgressView> view = meter.Refresh(snapshot, t.nowMs);
    ASSERT_EQ(view.has_value(), t.due) << "at " << t.nowMs;
    if (!view) continue;
    EXPECT_EQ(view->position, t.position) << "at " << t.nowMs;
    EXPECT_EQ(view->secondsLeft, t.left) << "at " << t.nowMs;
  }
}

TEST(ProgressState, AStepStartsFromNothingAndTheWatcherSeesWhatWasReported) {
  ProgressState state;
  ProgressSink& sink = state;
  sink.BeginStep(ProgressStep::Registry, 0);
  sink.NoteFile("a.dat");
  sink.AddDone(10);
  sink.BeginStep(ProgressStep::FileData, 300);
  ProgressSnapshot s = state.Read();
  EXPECT_EQ(s.step, ProgressStep::FileData);
  EXPECT_EQ(s.stepSerial, 2u);
  EXPECT_EQ(s.total, 300u);
  EXPECT_EQ(s.done, 0u);
  EXPECT_EQ(s.file, "");
  sink.NoteFile("Data\\ソ.dat");
  sink.AddDone(100);
  sink.AddDone(50);
  s = state.Read();
  EXPECT_EQ(s.file, "Data\\ソ.dat");
  EXPECT_EQ(s.done, 150u);
  sink.SetDone(20);
  EXPECT_EQ(state.Read().done, 20u);
  // A total found as the step goes grows; the next step starts from its own.
  sink.AddTotal(700);
  EXPECT_EQ(state.Read().total, 1000u);
  sink.BeginStep(ProgressStep::Password, 0);
  sink.AddTotal(5);
  EXPECT_EQ(state.Read().total, 5u);

  EXPECT_FALSE(sink.CancelRequested());
  state.RequestCancel();
  EXPECT_TRUE(sink.CancelRequested());
  // Nobody watching: every report is taken and ignored.
  ProgressSink none;
  none.BeginStep(ProgressStep::FileData, 5);
  none.AddDone(5);
  EXPECT_FALSE(none.CancelRequested());
}

}  // namespace
