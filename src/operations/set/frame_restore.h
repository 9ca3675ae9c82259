// Setting frame data from an environment information file: for each selected application, the
// saved frame data is merged over the installed version's defaults (keeping the current frame
// file's data for the kinds not chosen). The user's new frame file is built in memory from the
// current one: every entry the set does not make is carried over as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/frame_verup.h"
#include "operations/manager/manage_state.h"

// Whether old command ids of the saved data are translated: for a file of the older standard
// format, or one whose version is 1.1 or older (a version text that is no number counts as 0).
bool FrameRemapNeeded(const ManageState& state);

// The frame selection flags of an application; the common part (16) takes the basic part's.
std::uint16_t FrameFlagsOf(const ManageState& state, int application);

// Whether the application shares the common part's frame data ("YES" in the product's list).
bool SharesCommonFrame(const ManageState& state, int application);

// An application's entry as a merge made it: the kinds taken from the saved data (frame_kinds;
// 0: its current data written again). `currentUnreadable`: the current frame file had an entry
// for it that could not be read, so the kinds not chosen came from the installed defaults.
struct MergedFrameEntry {
  int application = 0;
  std::uint16_t kinds = 0;
  bool currentUnreadable = false;
};

// What became of one application: its merged entry is in the new frame file; nothing was made
// for it (its defaults do not load, application 2 with flags, no saved entry, or nothing chosen
// and no current entry), so the new file keeps its current entry; or its saved entry is damaged.
enum class EquipmentFrameResult { Merged, Kept, Damaged };

// One application: merges its saved entry in `saved` (the frame file image taken from the
// environment file) over the installed defaults, keeping `current`'s data for the kinds not
// chosen (the defaults' when that cannot be read), and puts the result into `target`. `merged`
// gets what was made.
EquipmentFrameResult RestoreEquipmentFrame(const ManageState& state, FrameDefaultsSource& defaults, int application,
                                           const FrameFileImage& current, std::span<const std::uint8_t> saved,
                                           FrameFileImage& target, MergedFrameEntry& merged);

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

// What the new frame file does not carry over from the current one. Each is one line of the
// set's log and one event of its preview.
struct FrameCarryNote {
  enum class Kind {
    FileUnreadable,   // the current file, or its directory, cannot be read: none of its entries is carried
    EntryNotCarried,  // the application's entry is not all there: it is not carried over
    EntryUnreadable,  // a merged application's current entry cannot be read: the kinds not chosen
                      // come from the installed defaults
  };
  Kind kind = Kind::FileUnreadable;
  int application = 0;  // 1 to 16; 0 for the whole file

  bool operator==(const FrameCarryNote&) const = default;
};
// The line of the log, naming the current frame file `path` and the application.
std::string FrameCarryLogText(const FrameCarryNote& note, const std::string& path);
// The event of the preview.
std::string FrameCarryPreviewEvent(const FrameCarryNote& note, const std::string& path);

// The current frame file as a set starts from it: every entry its directory lists, each where the
// directory puts it. `bytes` is the file's content, none when it could not be read. A file whose
// directory cannot be read (the file itself cannot, it is shorter than a head, or its head is no
// frame file's) gives no entries, and `unreadable` says so; an empty file is just empty.
FrameFileImage CarriedFrameFile(const std::optional<std::span<const std::uint8_t>>& bytes, bool& unreadable);

// What the new frame file of `plan`, made from `current`, does not carry over: nothing unless the
// set writes it (`result`).
std::vector<FrameCarryNote> FrameCarryNotes(bool currentUnreadable, const FrameFileImage& current,
                                            FrameFileResult result, const FrameFilePlan& plan);

// The frame data step of a set from one environment file, decided before anything is written:
// the set carries it out, a preview reports it.
struct FrameDataPlan {
  bool section = false;                    // the environment file holds frame data
  std::string currentPath;                 // the frame file "Frame Name" names; empty when none
  std::vector<std::uint8_t> currentBytes;  // that file's content
  std::string newPath;                     // the user's new frame file
  FrameFileResult result = FrameFileResult::NothingWritten;
  FrameFilePlan file;
  std::vector<FrameCarryNote> notes;  // what of the current file the new one does not carry

  // Whether carrying the plan out changes the frame file that "Frame Name" names: another file,
  // or other bytes.
  bool ChangesFrameFile() const;
};
