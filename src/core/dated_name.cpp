#include "core/dated_name.h"

#include "core/text.h"

std::int64_t DayNumberOf(const LocalTime& t) {
  // Days from the civil date, counting years from March, so that February's length does not
  // matter to the days before it.
  const std::int64_t y = static_cast<std::int64_t>(t.year) - (t.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::int64_t SecondsOf(const LocalTime& t) {
  return DayNumberOf(t) * 86400 + static_cast<std::int64_t>(t.hour) * 3600 + t.minute * 60 + t.second;
}

int WeekdayOf(const LocalTime& t) {
  const std::int64_t day = DayNumberOf(t);  // day 0 was a Thursday
  return static_cast<int>(((day + 3) % 7 + 7) % 7);
}

bool IsValidLocalTime(const LocalTime& t) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1) return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  const int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  return t.day <= days && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
         t.second < 60;
}

bool IsDatedName(std::string_view stem) {
  if (stem.size() != kDatedNameLength || stem[8] != '-' || stem[15] != '-') return false;
  for (std::size_t i = 0; i < stem.size(); ++i)
    if (i != 8 && i != 15 && (stem[i] < '0' || stem[i] > '9')) return false;
  return true;
}

std::string DatedNameOf(const LocalTime& t) {
  return text::Format("%04d%02d%02d-%02d%02d%02d-00", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::optional<LocalTime> TimeOfDatedName(std::string_view stem) {
  if (!IsDatedName(stem)) return std::nullopt;
  auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (stem[i] - '0');
    return n;
  };
  LocalTime t{number(0, 4), number(4, 2), number(6, 2), number(9, 2), number(11, 2), number(13, 2)};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return std::nullopt;
  return t;
}

std::optional<std::string> DatedNameAfter(std::string name) {
  for (std::size_t i = name.size(); i-- > 0;) {
    if (name[i] == '-') continue;
    if (name[i] != '9') {
      ++name[i];
      return name;
    }
    name[i] = '0';
  }
  return std::nullopt;
}

std::optional<std::string> NextDatedName(const LocalTime& now, const std::string& newest,
                                         const std::function<bool(const std::string&)>& taken) {
  std::optional<std::string> name = DatedNameOf(now);
  // A name of this second already, or a clock behind the newest name: count on from it.
  if (!newest.empty() && newest >= *name) name = DatedNameAfter(newest);
  while (name && taken(*name)) name = DatedNameAfter(*name);
  return name;
}
