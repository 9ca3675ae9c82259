// The docking layout of an application's bars: one record per bar.
//
// Serialised form (little-endian), version 1:
//
//   u32  layout version, 1
//   i32  recorded screen width, i32 recorded screen height (0, 0: none recorded)
//   u32  bar record count
//   per bar record:
//     u32  bar id
//     u8   visible, u8 floating, u8 horizontal, u8 dock bar (each 0 or 1)
//     i32  position x, i32 position y
//     i32  most recent width
//     u8   docking (0 or 1)
//     u32  most recent dock bar id
//     i32  most recent dock rectangle: left, top, right, bottom
//     u32  most recent floating style
//     i32  most recent floating position x, y
//     u32  contained bar count, then each contained entry as u32 (low 16 bits a bar id, 0 ends a row)
//
// Writing the result of a read gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

struct DockPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const DockPoint&) const = default;
};

struct DockBarInfo {
  std::uint32_t barId = 0;
  bool visible = false;
  bool floating = false;
  bool horizontal = false;
  bool dockBar = false;
  DockPoint position;
  std::int32_t mruWidth = 0;
  bool docking = false;
  std::uint32_t mruDockId = 0;
  std::int32_t mruDockRect[4] = {0, 0, 0, 0};
  std::uint32_t mruFloatStyle = 0;
  DockPoint mruFloatPosition;
  std::vector<std::uint32_t> containedBars;

  bool operator==(const DockBarInfo& o) const;
};

// Bar ids of the framework's own dock bars, and the one of a floating frame.
constexpr std::uint32_t kFirstDockBarId = 59392;
constexpr std::uint32_t kLastDockBarId = 59647;
constexpr std::uint32_t kFloatingFrameBarId = 59423;
inline bool IsFrameworkDockBar(std::uint32_t id) { return id >= kFirstDockBarId && id <= kLastDockBarId; }

class DockLayout {
 public:
  static constexpr std::uint32_t kVersion = 1;

  std::vector<DockBarInfo>& Bars() { return bars_; }
  const std::vector<DockBarInfo>& Bars() const { return bars_; }
  DockPoint RecordedScreen() const { return screen_; }
  void SetRecordedScreen(DockPoint size) { screen_ = size; }

  // A point of the recorded screen on a screen of `current` size. Positions stay as they are
  // when the layout records no screen size (or the current one is unknown).
  DockPoint ScalePoint(DockPoint point, DockPoint current) const;

  // Takes the bars of a frame data that lacks some of them: every bar record whose bar is no
  // framework dock bar and not one of `bars` goes, with the floating frames that hold it and its
  // first entry in each other dock bar's list of contained bars.
  void RemoveBarsNotIn(const std::unordered_set<std::uint32_t>& bars);
  // For each bar of `defaults` (no framework dock bar) that this layout has no record of: a bar
  // record and a floating frame of its own near the top left corner, at (100, 100).
  void AddMissingBarsFrom(const DockLayout& defaults);

  std::vector<std::uint8_t> Serialize() const;
  // Replaces the records by those of `data`; false (and the layout unchanged) when the data is
  // not a complete layout of a known version.
  bool Load(std::span<const std::uint8_t> data);

  bool operator==(const DockLayout& o) const { return screen_ == o.screen_ && bars_ == o.bars_; }

 private:
  DockPoint screen_;
  std::vector<DockBarInfo> bars_;
};
