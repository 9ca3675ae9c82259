#include "history/point_choice.h"

namespace history {
namespace {

// The number of `digits` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return -1;
  int n = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

}  // namespace

bool IsTimeOfDay(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return false;
  const int hour = Digits(text, 0, 2), minute = Digits(text, 3, 2);
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60;
}

std::optional<When> ParseWhen(std::string_view text) {
  if (text == "latest") return When{true, {}};
  if (text.size() != 10 && text.size() != 16) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  LocalTime end{Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 23, 59, 59};
  if (text.size() == 16) {
    if (text[10] != ' ' || !IsTimeOfDay(text.substr(11))) return std::nullopt;
    end.hour = Digits(text, 11, 2);
    end.minute = Digits(text, 14, 2);
  }
  if (end.year < 0 || !IsValidLocalTime(end)) return std::nullopt;
  return When{false, end};
}

std::optional<std::size_t> ChoosePoint(const std::vector<Point>& points, const When& when) {
  if (points.empty()) return std::nullopt;
  if (when.latest) return points.size() - 1;
  const std::int64_t end = SecondsOf(when.end);
  for (std::size_t i = points.size(); i-- > 0;)
    if (SecondsOf(points[i].time) <= end) return i;
  return std::nullopt;
}

}  // namespace history
