#include "definition_print.h"

#include "core/file_bytes.h"
#include "core/text.h"
#include "definition/definition_data.h"
#include "definition/definition_writer.h"
#include "mnt_printer.h"
#include "productlibs/std_head.h"

DefinitionResult PrintDefinitionFile(const std::string& path, const OutputLine& out) {
  const std::string shown = "\"" + EscapeForDisplay(SystemPathAsCp932(path)) + "\"";
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) {
    out("definition: " + shown);
    out("problem: the file cannot be read");
    out("result: NOT SOUND");
    return kDefinitionNotSound;
  }
  std::string head;
  if (bytes.size() >= 64) {
    BFL_StdHead h;
    std::copy_n(bytes.begin(), 64, h.bytes.begin());
    head = ", head: product code \"" + EscapeForDisplay(h.ProductCode()) + "\"" + text::Format(", file kind %u", h.FileKind());
  }
  out("definition: " + shown + text::Format(" (%llu bytes)", static_cast<unsigned long long>(bytes.size())) + head);
  TavoraDataManage data;
  const bool whole = data.ReadDefinitionBytes(bytes);
  if (!whole) out("problem: the file ends before its end record; what comes before it follows");
  std::string description = DescribeDefinition(data);
  for (std::size_t at = 0; at < description.size();) {
    const std::size_t end = description.find('\n', at);
    out(description.substr(at, end - at));
    at = end + 1;
  }
  out(whole ? "result: sound" : "result: NOT SOUND");
  return whole ? kDefinitionSound : kDefinitionNotSound;
}
