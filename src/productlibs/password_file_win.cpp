#include <windows.h>

#include "core/binary_file.h"
#include "productlibs/file_find_win.h"
#include "productlibs/password_file.h"
#include "productlibs/std_head.h"
#include "win/wide.h"

namespace {

bool IsPasswordFile(const std::string& path) {
  BFL_StdHead head;
  return bfileGetStdHeader(path, nullptr, head, 0) && bfileCheckHead(head, kFileKindPassword);
}

}  // namespace

int bflpwdRemakeFile(const std::string& path, const std::string& sourceFolder, const std::string&, const std::string&) {
  if (IsPasswordFile(path)) return 1;
  if (sourceFolder.empty()) return 0;
  LFileFind find;
  std::string source;
  const bool found = lfileFindFile(find, sourceFolder + "*.PWD", kFindFilesOnly, source) == kFindFound;
  lfileFindFileEnd(find);
  if (!found || !IsPasswordFile(source)) return 0;
  return CopyFileW(win::Wide(source).c_str(), win::Wide(path).c_str(), FALSE) ? 1 : 0;
}

int bflCnvZentorPasswordFile(const std::string& path, const std::string& sourceFolder, const std::string& dataFolder,
                             const std::string& tempFolder) {
  // A password file of the older standard line differs from the current one only by the product
  // code of its head: the code is replaced in place, the entries stay as they are.
  BFL_StdHead head;
  if (bfileGetStdHeader(path, nullptr, head, 0) && head.ProductCode() == kStandardLineProductCode &&
      head.FileKind() == kFileKindPassword) {
    head.SetProductCode(kProductCode);
    BinaryFile file;
    if (file.Open(path, BinaryFile::Mode::ReadWrite) && file.Seek(0)) {
      const bool written = file.Write(head.bytes.data(), head.bytes.size());
      file.Close();
      if (written && IsPasswordFile(path)) return 1;
    }
  }
  return bflpwdRemakeFile(path, sourceFolder, dataFolder, tempFolder);
}
