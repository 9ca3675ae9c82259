#include "productlibs/std_head.h"

#include <cstring>

#include "core/byte_io.h"
#include "core/file_bytes.h"

std::string BFL_StdHead::ProductCode() const {
  return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), 8));
}

void BFL_StdHead::SetProductCode(std::string_view code) {
  // At most 7 characters and their terminator. For a shorter code the byte at offset 7 is left
  // as the head's initialisation set it.
  const std::size_t n = code.size() < 7 ? code.size() : 7;
  std::memset(bytes.data(), 0, 7);
  std::memcpy(bytes.data(), code.data(), n);
  bytes[n] = 0;
}

std::uint16_t BFL_StdHead::FileKind() const { return bytes::GetU16(bytes.data() + 8); }

void bfileSetHead(BFL_StdHead& head, std::uint16_t kind, std::uint16_t flag) {
  head.bytes.fill(0);
  head.SetProductCode(kProductCode);
  bytes::PutU16(head.bytes.data() + 8, kind);
  bytes::PutU16(head.bytes.data() + 10, flag);
  bytes::PutU32(head.bytes.data() + 12, 64);
}

int bfileCheckHead(const BFL_StdHead& head, std::uint16_t kind, int, const void*, const void*, int) {
  std::string code = head.ProductCode();
  if (code != kProductCode && code != "PLXMNT") return 0;
  return head.FileKind() == kind && bytes::GetU32(head.bytes.data() + 12) == 64;
}

int bfileGetStdHeader(const std::string& path, const void*, BFL_StdHead& head, int) {
  std::vector<std::uint8_t> prefix;
  if (!ReadFilePrefix(path, head.bytes.size(), prefix) || prefix.size() != head.bytes.size()) return 0;
  std::memcpy(head.bytes.data(), prefix.data(), prefix.size());
  return 1;
}
