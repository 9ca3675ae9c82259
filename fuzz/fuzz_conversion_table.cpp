// Reads arbitrary bytes as a conversion table; whatever is accepted must write back to a text that
// reads to the same table, and converting items through it must keep every path sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "productlibs/conversion_table.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConversionTable table;
  std::string error;
  if (!ParseConversionTable({data, size}, table, error)) {
    Check(!error.empty() && table.keys.empty() && table.values.empty() && table.attributes.empty());
    return 0;
  }
  const std::string text = FormatConversionTable(table);
  ConversionTable again;
  Check(ParseConversionTable({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, again, error));
  Check(FormatConversionTable(again) == text);
  ConversionLookup lookup(again);
  for (const auto& mapping : table.keys) {
    // Below the version key, unless a value mapping names the same item without regard to case
    // and moves it to a value of the version key itself, whose key path is empty.
    const std::string below = mapping.from + "\\Below";
    auto item = lookup.Convert(below, "Name");
    Check(!item || (!item->keyPath.empty() && item->keyPath[0] == '\\') ||
          (item->keyPath.empty() && lookup.ValueMappingFor(below, "Name")));
  }
  for (const auto& mapping : table.values) {
    const std::size_t slash = mapping.from.rfind('\\');
    lookup.Convert(mapping.from.substr(0, slash), mapping.from.substr(slash + 1));
  }
  return 0;
}
