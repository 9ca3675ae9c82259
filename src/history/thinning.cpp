#include "history/thinning.h"

#include <set>

namespace history {
namespace {

constexpr std::int64_t kDay = 86400;

enum class Band { Every, Daily, Weekly, Gone };

Band BandOf(std::int64_t age) {
  if (age < kEveryPointDays * kDay) return Band::Every;
  if (age < kDailyPointDays * kDay) return Band::Daily;
  if (age < kWeeklyPointDays * kDay) return Band::Weekly;
  return Band::Gone;
}

}  // namespace

std::vector<Removal> PointsToRemove(const std::vector<Point>& points, const LocalTime& now, std::uint64_t budgetBytes) {
  std::vector<bool> stays(points.size(), false);
  // Newest first, so that the first point met in a day or a week of a band is its newest.
  std::set<std::pair<Band, std::int64_t>> bucketsTaken;
  for (std::size_t i = points.size(); i-- > 0;) {
    const Point& point = points[i];
    const Band band = BandOf(SecondsOf(now) - SecondsOf(point.time));
    const std::int64_t day = DayNumberOf(point.time);
    switch (band) {
      case Band::Every:
        stays[i] = true;
        break;
      case Band::Daily:
        stays[i] = bucketsTaken.insert({band, day}).second;
        break;
      case Band::Weekly:
        stays[i] = bucketsTaken.insert({band, day - WeekdayOf(point.time)}).second;  // the week's Monday
        break;
      case Band::Gone:
        break;
    }
  }
  if (!points.empty()) stays.back() = true;

  std::uint64_t total = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (stays[i]) total += points[i].size;
  std::vector<bool> overBudget(points.size(), false);
  for (std::size_t i = 0; i + 1 < points.size() && total > budgetBytes; ++i) {
    if (!stays[i]) continue;
    stays[i] = false;
    overBudget[i] = true;
    total -= points[i].size;
  }

  std::vector<Removal> removals;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!stays[i]) removals.push_back({points[i].name, overBudget[i] ? RemovalReason::OverBudget : RemovalReason::Thinned});
  return removals;
}

}  // namespace history
