#include "frame/frame_digests.h"

#include <vector>

FrameDigests DigestFrameData(std::uint64_t size, const FrameDataReader& read) {
  FrameDigests out;
  Sha256 whole;
  if (read(0, size, whole)) out.whole = whole.Finish();
  std::vector<std::uint8_t> head;
  VectorSink headSink(head);
  std::array<FrameEntryPlace, kFrameFileSlots> places;
  out.directory = size >= kFrameFileHeadSize && read(0, kFrameFileHeadSize, headSink) &&
                  ReadFrameDirectory(head, size, places);
  for (int i = 0; out.directory && i < kFrameFileSlots; ++i) {
    if (!places[i].size) continue;
    Sha256 entry;
    out.directory = read(places[i].offset, places[i].size, entry);
    if (out.directory) out.applications[i] = entry.Finish();
  }
  return out;
}

FrameDigests DigestFrameData(std::span<const std::uint8_t> data) {
  return DigestFrameData(data.size(), [&](std::uint64_t offset, std::uint64_t size, ByteSink& sink) {
    if (offset > data.size() || size > data.size() - offset) return false;
    sink.Write(data.data() + offset, static_cast<std::size_t>(size));
    return true;
  });
}
