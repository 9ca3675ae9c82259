// Names that carry the local time they were made at: "yyyymmdd-hhmmss-NN", the time and then a
// counter that keeps names of the same second apart. They sort by age. The undo snapshots and
// the history's points are named so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A time of the local clock, as a name holds it.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The local clock now (core/local_clock_*.cpp).
LocalTime LocalNow();

// Days from 1970-01-01 to the time's date on the proleptic Gregorian calendar (negative before),
// and seconds from 1970-01-01 00:00 of the same clock. Clock arithmetic only: a local time keeps
// no zone, so a change to or from summer time is an hour more or less between two times.
std::int64_t DayNumberOf(const LocalTime& time);
std::int64_t SecondsOf(const LocalTime& time);
// 0 for a Monday to 6 for a Sunday.
int WeekdayOf(const LocalTime& time);
// Whether the date exists (February 30 does not) and the clock reads 00:00:00 to 23:59:59.
bool IsValidLocalTime(const LocalTime& time);

constexpr std::size_t kDatedNameLength = 18;  // "yyyymmdd-hhmmss-NN"

// Whether `stem` has the form of a dated name (digits and the two dashes in their places).
bool IsDatedName(std::string_view stem);

// The first name of the second `time`: "yyyymmdd-hhmmss-00".
std::string DatedNameOf(const LocalTime& time);

// The time a dated name holds, its fields taken as they stand; nothing for a stem of another
// form, or whose month or day cannot be one. A counter that ran over (more names in one second
// than it counts) has carried into the seconds, which may then read 60 or more.
std::optional<LocalTime> TimeOfDatedName(std::string_view stem);

// The name after `name` in sort order: its 16 digits counted on by one, carrying from the
// counter into the time. Nothing after "99999999-999999-99".
std::optional<std::string> DatedNameAfter(std::string name);

// The name for something made at `now`: after `newest` (a clock set back, or a name dated in the
// future, still gives a newer name; empty for none), and none that `taken` says is in use.
// Nothing only when no such name is left.
std::optional<std::string> NextDatedName(const LocalTime& now, const std::string& newest,
                                         const std::function<bool(const std::string&)>& taken);
