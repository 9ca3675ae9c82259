// Setting frame data from an environment information file: for each selected application, the
// saved frame data is merged over the installed version's defaults (keeping the current frame
// file's data for the kinds not chosen). The user's new frame file is built in memory from the
// current one: every entry the set does not make is carried over as it is.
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

// An application's entry as a merge made it: the kinds taken from the saved data (frame_kinds;
// 0: its current data written again).
struct MergedFrameEntry {
  int application = 0;
  std::uint16_t kinds = 0;
};

// What became of one application: its merged entry is in the new frame file; nothing was made
// for it (its defaults do not load, application 2 with flags, no saved entry, or nothing chosen
// and no current entry), so the new file keeps its current entry; or its saved entry is damaged.
enum class EquipmentFrameResult { Merged, Kept, Damaged };

// One application: merges its saved entry in `saved` (the frame file image taken from the
// environment file) over the installed defaults, keeping `current`'s data for the kinds not
// chosen, and puts the result into `target`. `kinds` gets the kinds taken from the saved data.
EquipmentFrameResult RestoreEquipmentFrame(const ManageState& state, FrameDefaultsSource& defaults, int application,
                                           const FrameFileImage& current, std::span<const std::uint8_t> saved,
                                           FrameFileImage& target, std::uint16_t& kinds);

// The new frame file of a set: every entry of the current frame file, with the selected
// applications' merged entries in their slots, then the common part's when an application that
// shares it was merged.
struct FrameFilePlan {
  FrameFileImage image;
  std::vector<MergedFrameEntry> merged;  // in the order they were made
};
enum class FrameFileResult {
  Written,         // at least one selected application was merged
  NothingWritten,  // none was: the current frame file stays as it is
  Damaged,         // a saved entry the set needed is damaged: nothing may be written
};
FrameFileResult RestoreAllFrames(const ManageState& state, FrameDefaultsSource& defaults, const FrameFileImage& current,
                                 std::span<const std::uint8_t> saved, FrameFilePlan& plan);

// The frame data step of a set from one environment file, decided before anything is written:
// the set carries it out, a preview reports it.
struct FrameDataPlan {
  bool section = false;                    // the environment file holds frame data
  std::string currentPath;                 // the frame file "Frame Name" names; empty when none
  std::vector<std::uint8_t> currentBytes;  // that file's content
  std::string newPath;                     // the user's new frame file
  FrameFileResult result = FrameFileResult::NothingWritten;
  FrameFilePlan file;

  // Whether carrying the plan out changes the frame file that "Frame Name" names: another file,
  // or other bytes.
  bool ChangesFrameFile() const;
};
