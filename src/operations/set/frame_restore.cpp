#include "operations/set/frame_restore.h"

#include <algorithm>

#include "core/text.h"

namespace {

constexpr int kRefusedApplication = 2;

}  // namespace

bool FrameRemapNeeded(const ManageState& state) {
  return state.zentorRestore || text::LeadingNumber(state.fileVersionText) <= 1.1;
}

std::uint16_t FrameFlagsOf(const ManageState& state, int application) {
  if (application == kCommonApplication) application = kBaseApplication;
  if (application < 1 || application > kEquipmentCount) return 0;
  return state.frameSelections[static_cast<std::size_t>(application - 1)];
}

bool SharesCommonFrame(const ManageState& state, int application) {
  return application >= 1 && static_cast<std::size_t>(application) <= state.equipmentCommonFrame.size() &&
         state.equipmentCommonFrame[static_cast<std::size_t>(application - 1)] == "YES";
}

EquipmentFrameResult RestoreEquipmentFrame(const ManageState& state, FrameDefaultsSource& defaults, int application,
                                           const FrameFileImage& current, std::span<const std::uint8_t> saved,
                                           FrameFileImage& target, MergedFrameEntry& merged) {
  merged = {application, 0, false};
  // Every set is released on every way out.
  BFRVerUp installed, present, user, output;
  if (!installed.LoadDefaults(application, defaults)) return EquipmentFrameResult::Kept;
  // The current entry is only kept data: one that cannot be read leaves nothing to keep.
  present.LoadFromFrameFile(application, current);
  const BFRVerUp* kept = present.Own() ? &present : nullptr;
  const bool currentUnreadable = !kept && (current.EntryMissing(application) || !current.Entry(application).empty());

  const std::uint16_t flags = FrameFlagsOf(state, application);
  VerUpRequest request;
  if (flags != 0 || application == kCommonApplication) {
    if (flags != 0 && application == kRefusedApplication) return EquipmentFrameResult::Kept;
    switch (user.LoadSavedEntry(application, saved)) {
      case FrameEntryRead::Read: break;
      case FrameEntryRead::Absent: return EquipmentFrameResult::Kept;
      case FrameEntryRead::Damaged: return EquipmentFrameResult::Damaged;
    }
    request = {flags, &user, &installed, kept, FrameRemapNeeded(state)};
  } else {
    // Nothing chosen: the current data alone is written again, over the defaults' commands.
    if (!kept) return EquipmentFrameResult::Kept;
    request = {0, &installed, &present, nullptr, false};
  }
  if (!output.Merge(request) || !output.WriteEntry(application, target)) return EquipmentFrameResult::Kept;
  merged.kinds = request.flags;
  // Only the kinds not chosen would have come from the current entry.
  merged.currentUnreadable = currentUnreadable && (request.flags & frame_kinds::kAll) != frame_kinds::kAll;
  return EquipmentFrameResult::Merged;
}

FrameFileResult RestoreAllFrames(const ManageState& state, FrameDefaultsSource& defaults, const FrameFileImage& current,
                                 std::span<const std::uint8_t> saved, FrameFilePlan& plan) {
  plan.image = current;
  plan.merged.clear();
  bool written = false, commonNeeded = false;
  auto restore = [&](int application) {
    MergedFrameEntry merged;
    const EquipmentFrameResult result =
        RestoreEquipmentFrame(state, defaults, application, current, saved, plan.image, merged);
    if (result == EquipmentFrameResult::Merged) plan.merged.push_back(merged);
    return result;
  };
  for (int application = 1; application <= kEquipmentCount; ++application) {
    if (!state.selectedEquipments[static_cast<std::size_t>(application - 1)]) continue;
    const EquipmentFrameResult result = restore(application);
    if (result == EquipmentFrameResult::Damaged) return FrameFileResult::Damaged;
    if (result != EquipmentFrameResult::Merged) continue;
    written = true;
    if (SharesCommonFrame(state, application)) commonNeeded = true;
  }
  if (commonNeeded && restore(kCommonApplication) == EquipmentFrameResult::Damaged) return FrameFileResult::Damaged;
  return written ? FrameFileResult::Written : FrameFileResult::NothingWritten;
}

std::string FrameCarryLogText(const FrameCarryNote& note, const std::string& path) {
  const std::string application = std::to_string(note.application);
  switch (note.kind) {
    case FrameCarryNote::Kind::FileUnreadable: return "ﾌﾚｰﾑﾌｧｲﾙ読込みｴﾗｰ " + path;
    case FrameCarryNote::Kind::EntryNotCarried: return "ﾌﾚｰﾑﾃﾞｰﾀ引継ぎｴﾗｰ " + path + " " + application;
    case FrameCarryNote::Kind::EntryUnreadable: return "ﾌﾚｰﾑﾃﾞｰﾀ読込みｴﾗｰ " + path + " " + application;
  }
  return {};
}

std::string FrameCarryPreviewEvent(const FrameCarryNote& note, const std::string& path) {
  const std::string application = std::to_string(note.application);
  switch (note.kind) {
    case FrameCarryNote::Kind::FileUnreadable: return "frame file unreadable " + path;
    case FrameCarryNote::Kind::EntryNotCarried: return "frame not carried " + application;
    case FrameCarryNote::Kind::EntryUnreadable: return "frame unreadable " + application;
  }
  return {};
}

FrameFileImage CarriedFrameFile(const std::optional<std::span<const std::uint8_t>>& bytes, bool& unreadable) {
  FrameFileImage image;
  unreadable = !bytes || (!bytes->empty() && !HasFrameDirectory(*bytes));
  // Entries that are not all there are marked in the image; the rest are carried.
  if (!unreadable) image.LoadEntries(*bytes);
  return image;
}

std::vector<FrameCarryNote> FrameCarryNotes(bool currentUnreadable, const FrameFileImage& current,
                                            FrameFileResult result, const FrameFilePlan& plan) {
  std::vector<FrameCarryNote> notes;
  // Nothing written: the current frame file stays as it is, and loses nothing.
  if (result != FrameFileResult::Written) return notes;
  if (currentUnreadable) notes.push_back({FrameCarryNote::Kind::FileUnreadable, 0});
  for (int application = 1; application <= kFrameFileSlots; ++application) {
    const auto merged = std::find_if(plan.merged.begin(), plan.merged.end(),
                                     [&](const MergedFrameEntry& m) { return m.application == application; });
    if (merged == plan.merged.end()) {
      if (current.EntryMissing(application)) notes.push_back({FrameCarryNote::Kind::EntryNotCarried, application});
    } else if (merged->currentUnreadable) {
      notes.push_back({FrameCarryNote::Kind::EntryUnreadable, application});
    }
  }
  return notes;
}

bool FrameDataPlan::ChangesFrameFile() const {
  if (!section || result != FrameFileResult::Written) return false;
  return currentPath.empty() || !text::EqualNoCase(currentPath, newPath) || file.image.Bytes() != currentBytes;
}
