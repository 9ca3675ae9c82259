// The frame file: the frame data entries of up to 16 applications.
//
//   0    64   standard head of file kind 7 (version at offset 16)
//   64   128  directory: for application i+1, u32 offset (from byte 192) and u32 size; size 0
//             means no entry
//   192       the entries: this program writes them back to back in slot order, but a reader
//             takes each where its slot puts it
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "productlibs/version.h"

constexpr std::size_t kFrameFileHeadSize = 192;
constexpr int kFrameFileSlots = 16;

struct FrameEntryData {
  std::vector<std::uint8_t> bytes;
  BCM_CVersion version;
};

// Where each application's entry lies in a frame file, read from its first kFrameFileHeadSize
// bytes (`head`) without the rest: offsets from the start of the file, size 0 for no entry.
// False when the head is no frame file's or an entry would lie past `fileSize`.
struct FrameEntryPlace {
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};
bool ReadFrameDirectory(std::span<const std::uint8_t> head, std::uint64_t fileSize,
                        std::array<FrameEntryPlace, kFrameFileSlots>& out);

// Entry `application` (1 to 16) of the frame file at `path`; false when the file cannot be read,
// its head is not a frame file head, the slot is empty or the entry is not all there.
bool ReadFrameEntryFromFile(const std::string& path, int application, FrameEntryData& out);

// What a whole frame file in memory holds for one application: its entry, no entry (an empty
// slot), or damage (too short for a head, not a frame file head, an entry not all there).
enum class FrameEntryRead { Read, Absent, Damaged };
// Entry `application` of a whole frame file in memory; a head of the older product code
// "PLXSTD" is accepted by its file kind alone.
FrameEntryRead FindFrameEntryInImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out);
// The same, true only for an entry read.
bool ReadFrameEntryFromImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out);

// The entries of a frame file, slot by slot: an existing file's, replaced one by one, then
// written out whole. The written file's head is new (file kind 7) and takes the version of the
// entry set last; the entries lie back to back in slot order.
class FrameFileImage {
 public:
  // Takes the entries of a frame file's bytes, each where its directory slot puts it: entries
  // need not lie back to back, and bytes between them are passed over. Fewer than 192 bytes hold
  // no directory, and so no entries. An entry that is not all there (it runs past the end of the
  // file) stays empty and is marked missing; true when none is.
  bool LoadEntries(std::span<const std::uint8_t> file);
  // The same, all or nothing: false, with the image empty, when an entry is not all there.
  bool Load(std::span<const std::uint8_t> file);
  // Whether the loaded head is a frame file head: only then are its entries frame data to read.
  bool HasFrameHead() const { return frameHead_; }
  const BCM_CVersion& Version() const { return version_; }
  // Entry `application` (1 to 16); empty when the slot is.
  std::span<const std::uint8_t> Entry(int application) const;
  // Whether the loaded directory lists an entry for `application` that was not all there.
  bool EntryMissing(int application) const;
  // False for an application out of range or an empty entry.
  bool SetEntry(int application, std::vector<std::uint8_t> entry, const BCM_CVersion& version);
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::array<std::vector<std::uint8_t>, kFrameFileSlots> entries_;
  std::array<bool, kFrameFileSlots> missing_{};
  BCM_CVersion version_;
  bool frameHead_ = false;
};

// Whether `file` begins with the head of a frame file, this product's or the older line's (told
// by its file kind alone): only such a head is followed by a directory of entries.
bool HasFrameDirectory(std::span<const std::uint8_t> file);

// Writes `entry` as entry `application` of the frame file at `path`, keeping the other entries
// and rebuilding the directory; the file's head takes `version`. Only a file that does not exist
// is started anew. False, with the file left as it was, when the entry is empty, the file exists
// but cannot be read, or its old entries are not all there. The file is rewritten in place: for
// tools and fixtures; a set builds a FrameFileImage and puts the file in place whole.
bool WriteFrameEntry(const std::string& path, int application, std::span<const std::uint8_t> entry,
                     const BCM_CVersion& version);
