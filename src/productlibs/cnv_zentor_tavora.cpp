#include "productlibs/cnv_zentor_tavora.h"

#include "core/binary_file.h"
#include "core/file_bytes.h"
#include "core/text.h"

bool BCN_CCnvZentorTavora::LoadTable(const std::string& path) {
  table_ = ConversionTable();
  problems_.clear();
  std::vector<std::uint8_t> bytes;
  // One byte more than a table may have tells an oversized file without reading all of it.
  if (!ReadFilePrefix(path, ConversionTable::kMaxFileBytes + 1, bytes)) {
    error_ = "the file cannot be read";
    return false;
  }
  return ParseConversionTable(bytes, table_, error_, &problems_);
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

std::string BCN_CCnvZentorTavora::UnsoundTableMessage(const std::string& path) const {
  if (!problems_.empty() && problems_.front().line)
    return text::Format("変換テーブルに誤りがあります。\n%s\n%lu行目: %s\n終了します。", path.c_str(),
                        static_cast<unsigned long>(problems_.front().line), problems_.front().what.c_str());
  return text::Format("変換テーブルを読み込めません。\n%s\n%s\n終了します。", path.c_str(),
                      problems_.empty() ? error_.c_str() : problems_.front().what.c_str());
}
