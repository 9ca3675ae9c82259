#include "productlibs/cnv_zentor_tavora.h"

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "core/text.h"

bool BCN_CCnvZentorTavora::LoadTable(const std::string& path) {
  table_ = ConversionTable();
  std::vector<std::uint8_t> bytes;
  // One byte more than a table may have tells an oversized file without reading all of it.
  if (!ReadFilePrefix(path, ConversionTable::kMaxFileBytes + 1, bytes)) {
    error_ = "cannot read " + path;
    return false;
  }
  return ParseConversionTable(bytes, table_, error_);
}

bool BCN_CCnvZentorTavora::SaveTable(const std::string& path, const void*) {
  if (path.empty() || text::EndsWithBackslash(path)) {
    error_ = "no file name for the table";
    return false;
  }
  const std::string content = FormatConversionTable(table_);
  if (!WriteFileBytes(path, std::vector<std::uint8_t>(content.begin(), content.end()))) {
    BinaryFile::Remove(path);
    error_ = "cannot write " + path;
    return false;
  }
  return true;
}
