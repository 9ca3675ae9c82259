// The fixed layouts around the sections of one application's frame data entry.
//
// Entry header, 52 bytes: application number (u16), reserved (u16, 0), then offset and size
// (u32 each) of the six sections in the order menus, toolbars, toolboxes, dock layout, shortcut
// keys, commands. Section offsets count from the end of the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/byte_io.h"

namespace frame_entry {

constexpr std::size_t kHeaderSize = 52;
constexpr int kSectionCount = 6;
enum Section { kMenus = 0, kToolBars = 1, kToolBoxes = 2, kDock = 3, kShortcuts = 4, kCommands = 5 };

inline std::uint16_t ApplicationNumber(std::span<const std::uint8_t, kHeaderSize> header) {
  return bytes::GetU16(header.data());
}
inline std::uint32_t SectionSize(std::span<const std::uint8_t, kHeaderSize> header, Section s) {
  return bytes::GetU32(header.data() + 8 + 8 * s);
}
// The section's bytes inside `sections`; raises ArchiveEndOfData when they are not all there.
inline std::span<const std::uint8_t> SectionBytes(std::span<const std::uint8_t, kHeaderSize> header,
                                                  std::span<const std::uint8_t> sections, Section s) {
  std::uint64_t offset = bytes::GetU32(header.data() + 4 + 8 * s);
  std::uint64_t size = SectionSize(header, s);
  if (offset > sections.size() || size > sections.size() - offset)
    throw ArchiveEndOfData("frame data section outside its entry");
  return sections.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

}  // namespace frame_entry
