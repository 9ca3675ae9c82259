// The frame file: the frame data entries of up to 16 applications.
//
//   0    64   standard head of file kind 7 (version at offset 16)
//   64   128  directory: for application i+1, u32 offset (from byte 192) and u32 size; size 0
//             means no entry
//   192       the entries, back to back in slot order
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
// The same from a whole frame file in memory; a head of the older product code "PLXSTD" is
// accepted by its file kind alone.
bool ReadFrameEntryFromImage(std::span<const std::uint8_t> image, int application, FrameEntryData& out);
// Writes `entry` as entry `application` of the frame file at `path`, keeping the other entries
// and rebuilding the directory; the file's head takes `version`. Only a file that does not exist
// is started anew. False, with the file left as it was, when the entry is empty, the file exists
// but cannot be read, or its old entries are not all there.
bool WriteFrameEntry(const std::string& path, int application, std::span<const std::uint8_t> entry,
                     const BCM_CVersion& version);
