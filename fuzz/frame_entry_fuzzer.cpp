// One application's frame data entry, as it comes out of a user's frame file. A parse either
// fails cleanly or gives frame data whose written entry reads back and, written again, stays.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/byte_io.h"
#include "frame/frame_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> entry(data, size);
  if (size < 2) return 0;
  BFR_CSysFrameManager frame;
  frame.SetEquipmentNumber(static_cast<std::uint8_t>(bytes::GetU16(data)));
  if (!frame.Parse(entry)) return 0;
  // Our own output must read back. A command whose sort text a repeated record changed keeps
  // its place in the list until the entry is read again, so only the second write is final.
  std::vector<std::uint8_t> written = frame.Serialize();
  BFR_CSysFrameManager again;
  again.SetEquipmentNumber(frame.EquipmentNumber());
  if (!again.Parse(written)) std::abort();
  std::vector<std::uint8_t> final = again.Serialize();
  BFR_CSysFrameManager last;
  last.SetEquipmentNumber(frame.EquipmentNumber());
  if (!last.Parse(final) || last.Serialize() != final) std::abort();
  return 0;
}
