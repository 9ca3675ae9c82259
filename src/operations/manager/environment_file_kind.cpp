#include "operations/manager/environment_file_kind.h"

#include "core/text.h"

EnvironmentFileKind ClassifyEnvironmentHead(const BFL_StdHead& head, const std::string& versionText,
                                            std::string& fileVersion) {
  if (head.FileKind() != kFileKindEnvironment) return kEnvironmentUnusable;
  const BCM_CVersion version = head.Version();
  fileVersion = text::Format("%d.%02d", static_cast<int>(version.Major()), static_cast<int>(version.Minor()));
  // The code and its terminator: a longer code does not match.
  const std::string code = head.ProductCode();
  if (code == "PX2008") {
    if (BCM_CVersion("1", "10") > version) return kEnvironment2008;
    if (BCM_CVersion("1", "40") <= version) return kEnvironmentUnusable;
    return kEnvironmentCurrent;
  }
  if (code == "PLXMNT") {
    std::size_t dot = text::Find(versionText, '.');
    std::string major = versionText.substr(0, dot);
    std::string minor = dot == std::string::npos ? std::string() : versionText.substr(dot + 1);
    return version > BCM_CVersion(major, minor) ? kEnvironmentUnusable : kEnvironmentCurrent;
  }
  if (code == "PLXSTD") {
    BFL_CZentorVersion file(version.Major(), version.Minor(), version.Sub(), version.Build());
    return BFL_CZentorVersion(2, 12, 0, 0) >= file ? kEnvironmentStandard : kEnvironmentUnusable;
  }
  return kEnvironmentUnusable;
}
