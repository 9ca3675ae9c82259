#include "frame/dock_layout.h"

#include <algorithm>
#include <unordered_map>

#include "core/byte_io.h"

namespace {

// The bytes of a bar record without its contained bar ids.
constexpr std::size_t kFixedRecordSize = 4 + 4 + 8 + 4 + 1 + 4 + 16 + 4 + 8 + 4;

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t b[4];
  bytes::PutU32(b, v);
  out.insert(out.end(), b, b + 4);
}
void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
std::int32_t I32(ByteReader& in) { return static_cast<std::int32_t>(in.U32()); }
bool Bool(ByteReader& in) { return in.U8() != 0; }

}  // namespace

bool DockBarInfo::operator==(const DockBarInfo& o) const {
  return barId == o.barId && visible == o.visible && floating == o.floating && horizontal == o.horizontal &&
         dockBar == o.dockBar && position == o.position && mruWidth == o.mruWidth && docking == o.docking &&
         mruDockId == o.mruDockId && std::equal(mruDockRect, mruDockRect + 4, o.mruDockRect) &&
         mruFloatStyle == o.mruFloatStyle && mruFloatPosition == o.mruFloatPosition &&
         containedBars == o.containedBars;
}

DockPoint DockLayout::ScalePoint(DockPoint point, DockPoint current) const {
  if (screen_.x <= 0 || screen_.y <= 0 || current.x <= 0 || current.y <= 0) return point;
  return {static_cast<std::int32_t>(static_cast<std::int64_t>(point.x) * current.x / screen_.x),
          static_cast<std::int32_t>(static_cast<std::int64_t>(point.y) * current.y / screen_.y)};
}

std::vector<std::uint8_t> DockLayout::Serialize() const {
  std::vector<std::uint8_t> out;
  PutU32(out, kVersion);
  PutI32(out, screen_.x);
  PutI32(out, screen_.y);
  PutU32(out, static_cast<std::uint32_t>(bars_.size()));
  for (const DockBarInfo& bar : bars_) {
    PutU32(out, bar.barId);
    PutU8(out, bar.visible);
    PutU8(out, bar.floating);
    PutU8(out, bar.horizontal);
    PutU8(out, bar.dockBar);
    PutI32(out, bar.position.x);
    PutI32(out, bar.position.y);
    PutI32(out, bar.mruWidth);
    PutU8(out, bar.docking);
    PutU32(out, bar.mruDockId);
    for (std::int32_t v : bar.mruDockRect) PutI32(out, v);
    PutU32(out, bar.mruFloatStyle);
    PutI32(out, bar.mruFloatPosition.x);
    PutI32(out, bar.mruFloatPosition.y);
    PutU32(out, static_cast<std::uint32_t>(bar.containedBars.size()));
    for (std::uint32_t id : bar.containedBars) PutU32(out, id);
  }
  return out;
}

bool DockLayout::Load(std::span<const std::uint8_t> data) {
  try {
    ByteReader in(data);
    if (in.U32() != kVersion) return false;
    DockPoint screen{I32(in), I32(in)};
    std::uint32_t count = in.U32();
    if (count > in.Remaining() / kFixedRecordSize) return false;
    std::vector<DockBarInfo> bars(count);
    for (DockBarInfo& bar : bars) {
      bar.barId = in.U32();
      bar.visible = Bool(in);
      bar.floating = Bool(in);
      bar.horizontal = Bool(in);
      bar.dockBar = Bool(in);
      bar.position = {I32(in), I32(in)};
      bar.mruWidth = I32(in);
      bar.docking = Bool(in);
      bar.mruDockId = in.U32();
      for (std::int32_t& v : bar.mruDockRect) v = I32(in);
      bar.mruFloatStyle = in.U32();
      bar.mruFloatPosition = {I32(in), I32(in)};
      std::uint32_t contained = in.U32();
      if (contained > in.Remaining() / 4) return false;
      bar.containedBars.resize(contained);
      for (std::uint32_t& id : bar.containedBars) id = in.U32();
    }
    if (in.Remaining() != 0) return false;
    screen_ = screen;
    bars_ = std::move(bars);
    return true;
  } catch (const ArchiveEndOfData&) {
    return false;
  }
}

void DockLayout::RemoveBarsNotIn(const std::unordered_set<std::uint32_t>& bars) {
  // Every record of a bar to remove counts once: each takes away the first entry of its bar in
  // every other dock bar's list, as removing the records one by one would.
  std::unordered_map<std::uint16_t, int> removals;
  auto removed = [&](const DockBarInfo& bar) { return !IsFrameworkDockBar(bar.barId) && !bars.contains(bar.barId); };
  for (const DockBarInfo& bar : bars_)
    if (removed(bar)) ++removals[static_cast<std::uint16_t>(bar.barId)];
  if (removals.empty()) return;

  std::vector<DockBarInfo> kept;
  for (DockBarInfo& bar : bars_) {
    if (removed(bar)) continue;
    if (bar.barId == kFloatingFrameBarId) {
      // A floating frame holding a removed bar goes with it (entry 0 is the frame's own).
      bool holdsRemoved = false;
      for (std::size_t i = 1; i < bar.containedBars.size() && !holdsRemoved; ++i)
        holdsRemoved = removals.contains(static_cast<std::uint16_t>(bar.containedBars[i]));
      if (holdsRemoved) continue;
    } else if (IsFrameworkDockBar(bar.barId)) {
      std::unordered_map<std::uint16_t, int> taken;  // per bar, as many entries as it has records
      std::vector<std::uint32_t> contained;
      for (std::uint32_t entry : bar.containedBars) {
        const auto key = static_cast<std::uint16_t>(entry);
        auto found = removals.find(key);
        if (found != removals.end() && taken[key] < found->second) {
          ++taken[key];
          continue;
        }
        contained.push_back(entry);
      }
      bar.containedBars = std::move(contained);
    }
    kept.push_back(std::move(bar));
  }
  bars_ = std::move(kept);
}

void DockLayout::AddMissingBarsFrom(const DockLayout& defaults) {
  std::unordered_set<std::uint32_t> present;
  for (const DockBarInfo& bar : bars_) present.insert(bar.barId);
  // The current screen is not known here: positions are kept as they are.
  const DockPoint unknownScreen{0, 0};
  for (const DockBarInfo& source : defaults.bars_) {
    if (IsFrameworkDockBar(source.barId) || !present.insert(source.barId).second) continue;
    DockBarInfo bar;
    bar.barId = source.barId;
    bar.visible = source.visible;
    bar.horizontal = true;
    bar.position = ScalePoint({0, 0}, unknownScreen);
    bar.docking = true;
    DockBarInfo frame;
    frame.barId = kFloatingFrameBarId;
    frame.visible = frame.floating = frame.horizontal = true;
    frame.position = ScalePoint({100, 100}, unknownScreen);
    frame.containedBars = {0, source.barId & 0xFFFF, 0};
    bars_.push_back(std::move(bar));
    bars_.push_back(std::move(frame));
  }
}
