// Setting frame data from an environment information file: for each selected application, the
// saved frame data is merged over the installed version's defaults (keeping the current frame
// file's data for the kinds not chosen) and written into the user's new frame file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/frame_verup.h"
#include "operations/manage_state.h"

// Whether old command ids of the saved data are translated: for a file of the older standard
// format, or one whose version is 1.1 or older (a version text that is no number counts as 0).
bool FrameRemapNeeded(const ManageState& state);

// The frame selection flags of an application; the common part (16) takes the basic part's.
std::uint16_t FrameFlagsOf(const ManageState& state, int application);

// Whether the application shares the common part's frame data ("YES" in the product's list).
bool SharesCommonFrame(const ManageState& state, int application);

// An application's entry as a merge made it: the kinds taken from the saved data (frame_kinds).
struct MergedFrameEntry {
  int application = 0;
  std::uint16_t kinds = 0;
};

// One application: true when its entry was written into `newPath`. With `planned` (a preview)
// the merge is made but nothing is written: the entry is added to `planned` instead.
bool RestoreEquipmentFrame(const ManageState& state, FrameDefaultsSource& defaults, int application,
                           const std::string& currentPath, const std::string& newPath,
                           std::span<const std::uint8_t> image, std::vector<MergedFrameEntry>* planned = nullptr);

// Every selected application, then the common part when an application that shares it was
// written; true when at least one of the selected applications was written (or planned).
bool RestoreAllFrames(const ManageState& state, FrameDefaultsSource& defaults, const std::string& currentPath,
                      const std::string& newPath, std::span<const std::uint8_t> image,
                      std::vector<MergedFrameEntry>* planned = nullptr);
