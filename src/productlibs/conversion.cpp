#include "productlibs/conversion.h"

#include <algorithm>

#include "core/text.h"
#include "productlibs/std_head.h"

bool bcnvIsCnvExt(const std::string& name) {
  const std::string extension = text::ExtensionOf(name);
  return text::EqualNoCase(extension, ".FRM") || text::EqualNoCase(extension, ".PWD");
}

bool bcnvIsStd(const std::string& path) {
  BFL_StdHead head;
  if (!bfileGetStdHeader(path, nullptr, head, 0)) return false;
  return bcnvIsStdPrefix(head.bytes);
}

bool bcnvIsStdPrefix(std::span<const std::uint8_t> prefix) {
  BFL_StdHead head;
  if (prefix.size() < head.bytes.size()) return false;
  std::copy_n(prefix.begin(), head.bytes.size(), head.bytes.begin());
  return bfileCheckHead(head, head.FileKind()) != 0;
}

int bflGetFileOutlineZentor(const BFL_CFileCnvInfo&, BFL_CFileOutline& outline) {
  // This library reads the current format only: it offers no converter.
  outline.converter_ = nullptr;
  return 1;
}
