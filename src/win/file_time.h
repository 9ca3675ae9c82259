// FILETIME (100 ns steps since 1601) and seconds since 1970-01-01 UTC.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win {

constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ULL;

inline std::int64_t FileTimeToSeconds(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10000000ULL) - static_cast<std::int64_t>(kSecondsFrom1601To1970);
}

inline FILETIME SecondsToFileTime(std::int64_t seconds) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + static_cast<std::int64_t>(kSecondsFrom1601To1970)) * 10000000ULL;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace win
