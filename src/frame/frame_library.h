// The resources an application library carries for its default frame data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/menu_tree.h"

class FrameLibrary {
 public:
  virtual ~FrameLibrary() = default;
  // The "FrameData" resource of type "FRAME"; false when the library has none.
  virtual bool FrameData(std::vector<std::uint8_t>& out) = 0;
  // The menu resource with that id; none when it is missing or is no valid menu.
  virtual std::optional<Menu> MenuResource(std::uint32_t id) = 0;
};

// Opens the library at `path` as a data file (none of its code runs); none when it cannot be
// loaded. The library is released when the object is destroyed.
std::unique_ptr<FrameLibrary> OpenFrameLibrary(const std::string& path);
