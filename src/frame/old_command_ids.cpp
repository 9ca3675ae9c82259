#include "frame/old_command_ids.h"

std::uint32_t TranslateOldCommandId(std::uint32_t id) {
  static constexpr struct {
    std::uint32_t oldId, currentId;
  } kTable[] = {
      {34638, 34617}, {34617, 34585}, {34646, 34611}, {34611, 34616},
      {34647, 34638}, {34853, 34836}, {34854, 34837},
  };
  for (const auto& entry : kTable)
    if (entry.oldId == id) return entry.currentId;
  return id;
}
