// Which points go after a history run, so that the folder keeps a point for every day of the last
// month and every week of the last half year without growing without end:
//
//   - every point of the last 7 days stays;
//   - from 7 to 37 days back, the newest point of each day stays;
//   - from 37 days to 26 weeks back, the newest point of each week (Monday to Sunday) stays;
//   - older points go;
//   - the newest point always stays, however old;
//   - then, while the points that stay add up to more than the budget, the oldest of them goes,
//     never the newest.
//
// Ages are counted from `now` by the local clock the names are in. A day or a week that straddles
// the line between two bands has its newest point of each band kept: a point never goes because
// a newer one of the same day lies in the band before. Points dated after `now` (a clock set
// back) count as the newest days.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/point_names.h"

namespace history {

constexpr int kEveryPointDays = 7;
constexpr int kDailyPointDays = 37;
constexpr int kWeeklyPointDays = 26 * 7;
constexpr std::uint32_t kDefaultBudgetMegabytes = 2048;

enum class RemovalReason {
  Thinned,    // the rule of days and weeks
  OverBudget, // the folder's size
};

struct Removal {
  std::string name;
  RemovalReason reason;
};

// The points of `points` (oldest first, as PointsAmong gives them) that go, oldest first.
std::vector<Removal> PointsToRemove(const std::vector<Point>& points, const LocalTime& now, std::uint64_t budgetBytes);

}  // namespace history
