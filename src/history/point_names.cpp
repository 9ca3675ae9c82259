#include "history/point_names.h"

#include <algorithm>
#include <set>

#include "core/text.h"

namespace history {

std::optional<LocalTime> PointTimeOf(std::string_view fileName) {
  const std::size_t extension = std::char_traits<char>::length(kPointExtension);
  if (fileName.size() != kDatedNameLength + extension ||
      !text::EqualNoCase(fileName.substr(kDatedNameLength), kPointExtension))
    return std::nullopt;
  return TimeOfDatedName(fileName.substr(0, kDatedNameLength));
}

std::vector<Point> PointsAmong(const std::vector<NamedFile>& files) {
  std::vector<Point> points;
  for (const NamedFile& file : files)
    if (const std::optional<LocalTime> time = PointTimeOf(file.name)) points.push_back({file.name, *time, file.size});
  // Names sort by age; the counter keeps two of the same second in the order they were taken.
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
    return a.name.substr(0, kDatedNameLength) < b.name.substr(0, kDatedNameLength);
  });
  return points;
}

std::optional<std::string> NextPointName(const LocalTime& now, const std::vector<Point>& points,
                                         const std::vector<std::string>& folderNames) {
  std::set<std::string> taken;
  for (const std::string& name : folderNames)
    if (name.size() >= kDatedNameLength) taken.insert(name.substr(0, kDatedNameLength));
  const std::string newest = points.empty() ? std::string() : points.back().name.substr(0, kDatedNameLength);
  const std::optional<std::string> stem =
      NextDatedName(now, newest, [&](const std::string& name) { return taken.count(name) != 0; });
  if (!stem) return std::nullopt;
  return *stem + kPointExtension;
}

std::string PointTimeText(const LocalTime& t) {
  return text::Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace history
