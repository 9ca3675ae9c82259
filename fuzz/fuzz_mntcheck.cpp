// Feeds arbitrary bytes to the environment file reader of mntcheck and renders the report: it
// must report problems, never crash, read out of bounds or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mnt_printer.h"
#include "mnt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  MntFileReport report = ReadMntBytes(bytes);
  std::string text = FormatMntReport(report);
  (void)text;
  return 0;
}
