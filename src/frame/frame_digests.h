// The digest of each application's entry of frame data, so that two frame files (the frame
// sections of two environment files, or one section and the user's frame file) are told apart
// entry by entry without being kept; the digest of the whole data when it is no frame file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/byte_io.h"
#include "core/sha256.h"
#include "frame/frame_file.h"

struct FrameDigests {
  std::optional<Digest> whole;  // none when the data could not be read
  bool directory = false;       // the data read as a frame file, every entry digested
  std::array<std::optional<Digest>, kFrameFileSlots> applications;  // none for an empty slot
};

// Hands the `size` bytes from `offset` of the frame data to `sink`; false when they cannot be read.
using FrameDataReader = std::function<bool(std::uint64_t offset, std::uint64_t size, ByteSink& sink)>;

// The digests of frame data of `size` bytes, read through `read`.
FrameDigests DigestFrameData(std::uint64_t size, const FrameDataReader& read);
// The same for frame data in memory.
FrameDigests DigestFrameData(std::span<const std::uint8_t> data);
