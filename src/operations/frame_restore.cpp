#include "operations/frame_restore.h"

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

bool RestoreEquipmentFrame(const ManageState& state, FrameDefaultsSource& defaults, int application,
                           const std::string& currentPath, const std::string& newPath,
                           std::span<const std::uint8_t> image, std::vector<MergedFrameEntry>* planned) {
  // Every set is released on every way out.
  BFRVerUp installed, current, saved, output;
  if (!installed.LoadDefaults(application, defaults)) return false;
  // The current frame file is only kept data: one that cannot be read leaves nothing to keep.
  if (!currentPath.empty()) current.LoadFromFile(application, currentPath);
  const BFRVerUp* kept = current.Own() ? &current : nullptr;

  const std::uint16_t flags = FrameFlagsOf(state, application);
  VerUpRequest request;
  if (flags != 0 || application == kCommonApplication) {
    if (flags != 0 && application == kRefusedApplication) return false;
    if (!saved.LoadFromBuffer(application, image)) return false;
    request = {flags, &saved, &installed, kept, FrameRemapNeeded(state)};
  } else {
    // Nothing chosen: the current data alone is written again, over the defaults' commands.
    if (!kept) return false;
    request = {0, &installed, &current, nullptr, false};
  }
  if (!output.Merge(request)) return false;
  if (planned) {
    planned->push_back({application, request.flags});
    return true;
  }
  return output.WriteEntry(application, newPath);
}

bool RestoreAllFrames(const ManageState& state, FrameDefaultsSource& defaults, const std::string& currentPath,
                      const std::string& newPath, std::span<const std::uint8_t> image,
                      std::vector<MergedFrameEntry>* planned) {
  bool written = false, commonNeeded = false;
  for (int application = 1; application <= kEquipmentCount; ++application) {
    if (!state.selectedEquipments[static_cast<std::size_t>(application - 1)]) continue;
    if (!RestoreEquipmentFrame(state, defaults, application, currentPath, newPath, image, planned)) continue;
    written = true;
    if (SharesCommonFrame(state, application)) commonNeeded = true;
  }
  if (commonNeeded) RestoreEquipmentFrame(state, defaults, kCommonApplication, currentPath, newPath, image, planned);
  return written;
}
