// One line of the staging record, read and checked before a run acts on it. The record is a file
// in the user's temporary folder: anything may have been written into it, and the clean-up of an
// interrupted run removes or moves what a line names, so a line is acted on only when it names a
// file this program stages beside a target inside the product's folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace staging {

struct RecordLine {
  unsigned long process = 0;
  std::string staged;     // the staged file
  std::string restoreTo;  // the file it is put back over, or empty: it is removed
};

// Splits "<process id>\t<staged path>\t<restore path or empty>" (a trailing CR is dropped);
// nothing for a line of any other shape: a process id that is not a number, a missing or extra
// tab field.
std::optional<RecordLine> ParseRecordLine(std::string_view text);

// Why `line` must not be acted on, or nothing when it may be:
// - its staged path is a full path whose name is one this program stages a file under beside its
//   target: "<target>.saving", "<target>.saving<n>", "<target>.( -_- ﾒ )", "<target><n>.( -_- ﾒ )",
//   or a conversion temporary file "TavoraCnv*.tmp" directly in `tempFolder`;
// - the target lies in one of `productFolders` (full paths ending with a backslash; any other
//   is ignored) by a relative path that IsSafeRelativePath accepts;
// - a path to put the file back over is the very target its backup name was made beside.
std::optional<std::string> RefusalOf(const RecordLine& line, const std::vector<std::string>& productFolders,
                                     const std::string& tempFolder);

}  // namespace staging
