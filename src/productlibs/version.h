// Version records of the product library.
//
// BCM_CVersion: major, minor, sub and build (unsigned 32 bits each) and a free text; built from
// up to five texts, compared field by field. It is stored in 48 bytes inside the standard head.
// BFL_CZentorVersion: the same four numbers with a text, built from numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class BCM_CVersion {
 public:
  static constexpr std::size_t kStoredSize = 48;

  BCM_CVersion() = default;
  BCM_CVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t sub = 0, std::uint32_t build = 0)
      : major_(major), minor_(minor), sub_(sub), build_(build) {}
  // Numbers from their leading decimal digits ("" and non-numbers read as 0).
  BCM_CVersion(std::string_view major, std::string_view minor, std::string_view sub = {}, std::string_view build = {},
               std::string_view label = {});

  std::uint32_t Major() const { return major_; }
  std::uint32_t Minor() const { return minor_; }
  std::uint32_t Sub() const { return sub_; }
  std::uint32_t Build() const { return build_; }
  const std::string& Label() const { return label_; }

  int Compare(const BCM_CVersion& other) const;
  bool operator<(const BCM_CVersion& o) const { return Compare(o) < 0; }
  bool operator<=(const BCM_CVersion& o) const { return Compare(o) <= 0; }
  bool operator>(const BCM_CVersion& o) const { return Compare(o) > 0; }
  bool operator>=(const BCM_CVersion& o) const { return Compare(o) >= 0; }
  bool operator==(const BCM_CVersion& o) const { return Compare(o) == 0; }

  // 48 bytes: four uint32 numbers, then the label NUL-padded in 32 bytes.
  void Store(std::uint8_t* out) const;
  static BCM_CVersion Load(const std::uint8_t* in);

 private:
  std::uint32_t major_ = 0, minor_ = 0, sub_ = 0, build_ = 0;
  std::string label_;
};

class BFL_CZentorVersion {
 public:
  BFL_CZentorVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t sub, std::uint32_t build,
                     std::string_view label = {})
      : version_(major, minor, sub, build) { (void)label; }
  bool operator>=(const BFL_CZentorVersion& o) const { return version_ >= o.version_; }
  const BCM_CVersion& Version() const { return version_; }

 private:
  BCM_CVersion version_;
};

// Old-version mode: a version of the first generation, whose files carry no folder type in their
// file entries and whose file names the equipments' converters translate. The version text
// ("1.0", "6.00") is read as the number it starts with; old means at most 1.0, and for files of
// the older standard format at most 2.12. Save, set and the file checker all ask this one rule.
bool IsOldVersion(std::string_view versionText, bool olderStandardFormat = false);
