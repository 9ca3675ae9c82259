#include "productlibs/version.h"

#include <cstring>

#include "core/byte_io.h"
#include "core/text.h"

BCM_CVersion::BCM_CVersion(std::string_view major, std::string_view minor, std::string_view sub, std::string_view build,
                           std::string_view label)
    : major_(static_cast<std::uint32_t>(text::LeadingInteger(major))),
      minor_(static_cast<std::uint32_t>(text::LeadingInteger(minor))),
      sub_(static_cast<std::uint32_t>(text::LeadingInteger(sub))),
      build_(static_cast<std::uint32_t>(text::LeadingInteger(build))),
      label_(label.substr(0, 31)) {}

int BCM_CVersion::Compare(const BCM_CVersion& o) const {
  const std::uint32_t a[] = {major_, minor_, sub_, build_}, b[] = {o.major_, o.minor_, o.sub_, o.build_};
  for (int i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void BCM_CVersion::Store(std::uint8_t* out) const {
  std::memset(out, 0, kStoredSize);
  bytes::PutU32(out, major_);
  bytes::PutU32(out + 4, minor_);
  bytes::PutU32(out + 8, sub_);
  bytes::PutU32(out + 12, build_);
  std::memcpy(out + 16, label_.data(), label_.size());
}

BCM_CVersion BCM_CVersion::Load(const std::uint8_t* in) {
  BCM_CVersion v(bytes::GetU32(in), bytes::GetU32(in + 4), bytes::GetU32(in + 8), bytes::GetU32(in + 12));
  v.label_.assign(reinterpret_cast<const char*>(in + 16), strnlen(reinterpret_cast<const char*>(in + 16), 31));
  return v;
}

bool IsOldVersion(std::string_view versionText, bool olderStandardFormat) {
  return text::LeadingNumber(versionText) <= (olderStandardFormat ? 2.12 : 1.0);
}
