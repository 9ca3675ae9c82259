#include "operations/staging/staging_record_line.h"

#include "core/text.h"
#include "operations/staging/safe_relative_path.h"

namespace staging {
namespace {

constexpr std::string_view kSaving = ".saving";
constexpr std::string_view kBackup = ".( -_- \xD2 )";
constexpr std::size_t kMaxCounterDigits = 9;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A counter the program appends: 1 or more, without a leading zero.
bool IsCounter(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxCounterDigits || digits[0] == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

std::size_t TrailingDigits(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] >= '0' && s[s.size() - 1 - n] <= '9') ++n;
  return n;
}

bool LiesIn(std::string_view target, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (!text::IsFullPath(folder) || !text::EndsWithBackslash(folder) || target.size() <= folder.size()) continue;
    if (text::EqualNoCase(target.substr(0, folder.size()), folder) && IsSafeRelativePath(target.substr(folder.size())))
      return true;
  }
  return false;
}

bool IsConversionTemporary(std::string_view staged, const std::string& tempFolder) {
  if (!IsPlainNameIn(staged, tempFolder)) return false;
  const std::string name = text::FileNameOf(staged);
  return text::StartsWithNoCase(name, "TavoraCnv") && text::EqualNoCase(text::ExtensionOf(name), ".tmp");
}

}  // namespace

std::optional<RecordLine> ParseRecordLine(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::size_t first = text.find('\t');
  if (first == 0 || first == std::string_view::npos || first > 10) return std::nullopt;
  const std::size_t second = text.find('\t', first + 1);
  if (second == std::string_view::npos || text.find('\t', second + 1) != std::string_view::npos) return std::nullopt;
  RecordLine line;
  unsigned long long process = 0;
  for (char c : text.substr(0, first)) {
    if (c < '0' || c > '9') return std::nullopt;
    process = process * 10 + static_cast<unsigned>(c - '0');
  }
  if (process > 0xFFFFFFFFull) return std::nullopt;
  line.process = static_cast<unsigned long>(process);
  line.staged = std::string(text.substr(first + 1, second - first - 1));
  line.restoreTo = std::string(text.substr(second + 1));
  return line;
}

std::optional<std::string> RefusalOf(const RecordLine& line, const std::vector<std::string>& productFolders,
                                     const std::string& tempFolder) {
  const std::string_view staged = line.staged;
  if (!text::IsFullPath(staged)) return "not a full path";
  if (!FitsPathLimits(staged, 0)) return "too long a path";

  if (IsConversionTemporary(staged, tempFolder)) {
    if (!line.restoreTo.empty()) return "a temporary file put back over another";
    return std::nullopt;
  }

  // The target the staged name was made beside; for a backup name also the target with the
  // counter taken off, since "<target><n>" may be either.
  std::string_view target;
  bool backup = false;
  if (EndsWith(staged, kBackup)) {
    backup = true;
    target = staged.substr(0, staged.size() - kBackup.size());
  } else {
    const std::size_t digits = TrailingDigits(staged);
    const std::string_view stem = staged.substr(0, staged.size() - digits);
    if (!EndsWith(stem, kSaving) || (digits > 0 && !IsCounter(staged.substr(stem.size()))))
      return "not a name this program stages under";
    target = stem.substr(0, stem.size() - kSaving.size());
  }
  if (target.empty() || text::EndsWithBackslash(target)) return "not a name this program stages under";
  if (!LiesIn(target, productFolders)) return "outside the product's folders";

  if (line.restoreTo.empty()) return std::nullopt;
  if (!backup) return "a staged copy put back over another file";
  const std::string_view restoreTo = line.restoreTo;
  if (restoreTo == target) return std::nullopt;
  if (target.size() > restoreTo.size() && target.substr(0, restoreTo.size()) == restoreTo &&
      IsCounter(target.substr(restoreTo.size())))
    return std::nullopt;
  return "put back over a file it was not made beside";
}

}  // namespace staging
