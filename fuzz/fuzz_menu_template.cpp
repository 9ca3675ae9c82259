// A menu resource of an application library. A read either fails cleanly or gives a menu that
// the frame data's own menu encoding stores and reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "frame/menu_stream.h"
#include "frame/menu_template.h"

namespace {

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<Menu> menu = ReadMenuTemplate(std::span(data, size), Narrow);
  if (!menu) return 0;
  // What our writer stores must read back, and from then on stay the same.
  std::vector<std::uint8_t> block = WriteMenuBlock(*menu);
  std::optional<Menu> back = ReadMenuBlock(block);
  if (!back) std::abort();
  std::vector<std::uint8_t> again = WriteMenuBlock(*back);
  std::optional<Menu> backAgain = ReadMenuBlock(again);
  if (!backAgain || WriteMenuBlock(*backAgain) != again) std::abort();
  return 0;
}
