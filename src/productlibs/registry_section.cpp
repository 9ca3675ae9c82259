#include "productlibs/registry_section.h"

#include "core/text.h"

RegistrySectionWriter::RegistrySectionWriter(ArchiveWriter& out, std::string_view appKeyPath) : out_(out) {
  out_.WriteString(appKeyPath);
}

void RegistrySectionWriter::WriteKey(std::string_view relativePath) { out_.WriteString(relativePath); }

void RegistrySectionWriter::WriteValue(std::string_view name, std::uint32_t type,
                                       std::span<const std::uint8_t> data) {
  out_.WriteString(name);
  out_.WriteU32(type);
  out_.WriteByteArray(data);
}

RegistrySectionReader::RegistrySectionReader(ByteSource& section) : in_(section), size_(section.Remaining()) {}

bool RegistrySectionReader::Fail(const char* what, std::uint64_t at) {
  error_ = text::Format("registry section: %s at offset %llu ends early or runs past the section's %llu bytes", what,
                        static_cast<unsigned long long>(at), static_cast<unsigned long long>(size_));
  return false;
}

bool RegistrySectionReader::ReadAppKeyPath(std::string& out) {
  try {
    out = in_.ReadString();
  } catch (const ArchiveEndOfData&) {
    return Fail("the version's key path", 0);
  }
  return true;
}

bool RegistrySectionReader::Next(Record& out) {
  if (!error_.empty() || in_.AtEnd()) return false;
  const std::uint64_t at = size_ - in_.Remaining();
  const char* what = "record";
  try {
    std::string first = in_.ReadString();
    out.isKey = !first.empty() && first[0] == '\\';
    if (out.isKey) {
      out.keyPath = std::move(first);
      return true;
    }
    what = "value record";
    out.value.name = std::move(first);
    out.value.type = in_.ReadU32();
    out.value.data = in_.ReadByteArray();
  } catch (const ArchiveEndOfData&) {
    return Fail(what, at);
  }
  return true;
}

bool ReadRegistrySection(ByteSource& section, RegistrySectionVisitor& visitor, std::string& error) {
  RegistrySectionReader reader(section);
  std::string appKeyPath;
  if (!reader.ReadAppKeyPath(appKeyPath)) {
    error = reader.Error();
    return false;
  }
  visitor.OnAppKeyPath(appKeyPath);
  RegistrySectionReader::Record record;
  while (reader.Next(record)) {
    if (record.isKey) visitor.OnKey(record.keyPath);
    else visitor.OnValue(record.value);
  }
  if (!reader.Error().empty()) {
    error = reader.Error();
    return false;
  }
  return true;
}

namespace {

class Collector : public RegistrySectionVisitor {
 public:
  explicit Collector(RegistrySection& out) : out_(out) {}
  void OnAppKeyPath(const std::string& path) override {
    out_.appKeyPath = path;
    out_.keys.assign(1, {});
  }
  void OnKey(const std::string& relativePath) override { out_.keys.push_back({relativePath, {}}); }
  void OnValue(const RegistryValueRecord& value) override { out_.keys.back().values.push_back(value); }

 private:
  RegistrySection& out_;
};

}  // namespace

bool ReadRegistrySection(ByteSource& section, RegistrySection& out, std::string& error) {
  out = {};
  Collector collector(out);
  return ReadRegistrySection(section, collector, error);
}

void AcceptVersionPrefixedKeyRecords(RegistrySection& section) {
  auto& keys = section.keys;
  if (keys.size() < 2 || !keys[0].path.empty() || !keys[0].values.empty()) return;
  const std::string prefix = "\\" + VersionOfKeyPath(section.appKeyPath);
  if (prefix.size() < 2 || !text::EqualNoCase(keys[1].path, prefix)) return;
  for (std::size_t k = 1; k < keys.size(); ++k)
    if (!text::EqualNoCase(keys[k].path, prefix) && !text::StartsWithNoCase(keys[k].path, prefix + "\\")) return;
  keys[0].values = std::move(keys[1].values);
  keys.erase(keys.begin() + 1);
  for (std::size_t k = 1; k < keys.size(); ++k) keys[k].path.erase(0, prefix.size());
}

std::string VersionOfKeyPath(std::string_view appKeyPath) {
  std::size_t slash = text::FindLast(appKeyPath, '\\');
  return std::string(slash == std::string_view::npos ? appKeyPath : appKeyPath.substr(slash + 1));
}

std::string RegistryTypeName(std::uint32_t type) {
  static const char* const kNames[] = {"REG_NONE",
                                       "REG_SZ",
                                       "REG_EXPAND_SZ",
                                       "REG_BINARY",
                                       "REG_DWORD",
                                       "REG_DWORD_BIG_ENDIAN",
                                       "REG_LINK",
                                       "REG_MULTI_SZ",
                                       "REG_RESOURCE_LIST",
                                       "REG_FULL_RESOURCE_DESCRIPTOR",
                                       "REG_RESOURCE_REQUIREMENTS_LIST",
                                       "REG_QWORD"};
  if (type < sizeof kNames / sizeof kNames[0]) return kNames[type];
  return text::Format("type %u", type);
}
