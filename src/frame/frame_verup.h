// BFRVerUp: the set of three frame data objects that a set of frame data works with (the
// application's own data, the basic part's defaults and the common part's defaults), and the
// version-up merge that lays the kinds of saved frame data a user chose over the installed
// version's defaults.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "frame/frame_file.h"
#include "frame/frame_library.h"
#include "frame/frame_manager.h"

// Frame selection flags: the kinds of frame data taken from the saved data.
namespace frame_kinds {
constexpr std::uint16_t kContextMenu = 1;
constexpr std::uint16_t kToolBars = 2;
constexpr std::uint16_t kShortcuts = 4;
constexpr std::uint16_t kDockLayout = 8;
constexpr std::uint16_t kAll = kContextMenu | kToolBars | kShortcuts | kDockLayout;
}  // namespace frame_kinds

// Where the installed version's defaults come from: the application libraries.
class FrameDefaultsSource {
 public:
  virtual ~FrameDefaultsSource() = default;
  // The library of application `application` (1 to 16); false when it has none.
  virtual bool LibraryPath(int application, std::string& path) = 0;
  // Whether the application takes the common part's frame data ("YES" in the product's list).
  virtual bool SharesCommonFrame(int application) const = 0;
  virtual std::unique_ptr<FrameLibrary> OpenLibrary(const std::string& path) { return OpenFrameLibrary(path); }
};

class BFRVerUp;

struct VerUpRequest {
  std::uint16_t flags = 0;            // frame_kinds taken from the user set
  const BFRVerUp* user = nullptr;      // the data whose selected kinds are taken
  const BFRVerUp* defaults = nullptr;  // forms the result: commands, categories, version, number
  const BFRVerUp* kept = nullptr;      // kept for the kinds not selected; none when absent
  bool remap = false;                  // translate old command ids of the user set's data
};

// The user toolbar ids of an application: toolbars a user made, kept over any defaults.
bool IsUserToolBarId(int application, std::uint32_t id);

class BFRVerUp : public FrameDataOwner {
 public:
  BFRVerUp() = default;
  ~BFRVerUp() override { Clear(); }
  BFRVerUp(const BFRVerUp&) = delete;
  BFRVerUp& operator=(const BFRVerUp&) = delete;

  BFR_CSysFrameManager* BaseFrame() const override { return base_.get(); }
  BFR_CSysFrameManager* CommonFrame() const override { return common_.get(); }
  BFR_CSysFrameManager* Own() const { return own_.get(); }

  // The installed defaults of `application`: the basic part's library, the common part's when
  // the application takes it, then the application's own. Any failure clears the set.
  bool LoadDefaults(int application, FrameDefaultsSource& source);
  // Entry `application` of a frame file on disk, of a frame file image in memory, or of a frame
  // file's entries already taken apart (only when its head is a frame file head). Any failure,
  // data that ends early included, clears the set.
  bool LoadFromFile(int application, const std::string& path);
  bool LoadFromBuffer(int application, std::span<const std::uint8_t> image);
  bool LoadFromFrameFile(int application, const FrameFileImage& file);
  // As LoadFromBuffer, telling an image without an entry for the application (Absent) from one
  // whose entry is damaged: not all there, or not parsed (Damaged).
  FrameEntryRead LoadSavedEntry(int application, std::span<const std::uint8_t> image);
  // Builds the own slot from the request; false only when the defaults set has no own slot.
  bool Merge(const VerUpRequest& request);
  // Puts the own slot as entry `application` into `file`.
  bool WriteEntry(int application, FrameFileImage& file) const;
  void Clear();

 private:
  std::unique_ptr<BFR_CSysFrameManager> NewFrame(int application);
  bool LoadSlot(std::unique_ptr<BFR_CSysFrameManager>& slot, int libraryOf, int application,
                FrameDefaultsSource& source);
  bool ParseOwn(int application, const FrameEntryData& entry);

  std::unique_ptr<BFR_CSysFrameManager> own_;
  std::unique_ptr<BFR_CSysFrameManager> base_;
  std::unique_ptr<BFR_CSysFrameManager> common_;
};
