// The point a set from the history takes for `<when>`: the newest point at or before it.
//
//   latest             the newest point
//   yyyy-mm-dd         the end of that day (23:59:59)
//   yyyy-mm-dd hh:mm   the end of that minute (hh:mm:59), so that a point shown as 14:30:12 is
//                      taken for "14:30"
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "history/point_names.h"

namespace history {

struct When {
  bool latest = false;
  LocalTime end;  // the last second a point may be of, unless latest
};

// `<when>` read; nothing when it is none of the three forms or names no real day or time.
std::optional<When> ParseWhen(std::string_view text);

// Whether `text` is a time of day "hh:mm", the second half of "yyyy-mm-dd hh:mm" when a command
// line split it at its space.
bool IsTimeOfDay(std::string_view text);

// The index in `points` (oldest first) of the newest point at or before `when`; nothing when every
// point is later, or there is none.
std::optional<std::size_t> ChoosePoint(const std::vector<Point>& points, const When& when);

}  // namespace history
