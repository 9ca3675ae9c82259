#include "history/point_folder.h"

#include "core/folder_listing.h"
#include "core/text.h"
#include "productlibs/environment_file.h"
#include "productlibs/std_head.h"

namespace history {

bool IsOwnEnvironmentFile(const std::string& path) {
  BFL_StdHead head;
  return bfileGetStdHeader(path, nullptr, head, 0) && head.ProductCode() == kEnvironmentProductCode &&
         head.FileKind() == kFileKindEnvironment;
}

std::optional<PointFolder> ListPointFolder(const std::string& folder) {
  const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries) return std::nullopt;
  PointFolder out;
#ifdef _WIN32
  out.folder = text::WithTrailingBackslash(folder);
#else
  out.folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
#endif
  std::vector<NamedFile> own;
  for (const FolderEntry& entry : *entries) {
    out.names.push_back(entry.name);
    if (entry.file && PointTimeOf(entry.name) && IsOwnEnvironmentFile(out.folder + entry.name))
      own.push_back({entry.name, entry.size});
  }
  out.points = PointsAmong(own);
  return out;
}

}  // namespace history
