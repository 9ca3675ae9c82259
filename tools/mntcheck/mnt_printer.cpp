#include "mnt_printer.h"

#include <cstring>

#include "core/byte_io.h"
#include "core/encoding.h"
#include "core/text.h"
#include "operations/protected_values/force_handlers.h"
#include "productlibs/registry_restore_select.h"

namespace {

constexpr std::size_t kShownBinaryBytes = 32;

std::string Quoted(std::string_view s) { return "\"" + EscapeForDisplay(s) + "\""; }


std::string Hex(const std::vector<std::uint8_t>& data) {
  std::string out;
  std::size_t shown = data.size() < kShownBinaryBytes ? data.size() : kShownBinaryBytes;
  for (std::size_t i = 0; i < shown; ++i) out += text::Format(i ? " %02X" : "%02X", data[i]);
  if (shown < data.size()) out += " ...";
  return out;
}

// Strings stored with their terminating zero(s), as the registry gives them.
std::string TextOfValue(const std::vector<std::uint8_t>& data) {
  std::string s(data.begin(), data.end());
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string FormatValueData(const RegistryValueRecord& v) {
  const auto& d = v.data;
  switch (v.type) {
    case 1:  // REG_SZ
    case 2:  // REG_EXPAND_SZ
      return Quoted(TextOfValue(d));
    case 4:  // REG_DWORD
      if (d.size() == 4) return text::Format("%u (0x%08X)", bytes::GetU32(d.data()), bytes::GetU32(d.data()));
      break;
    case 11:  // REG_QWORD
      if (d.size() == 8)
        return text::Format("%llu (0x%016llX)", static_cast<unsigned long long>(bytes::GetU64(d.data())),
                            static_cast<unsigned long long>(bytes::GetU64(d.data())));
      break;
    case 7: {  // REG_MULTI_SZ
      std::string all = TextOfValue(d), out;
      std::size_t start = 0;
      while (start <= all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        out += (out.empty() ? "" : ", ") + Quoted(std::string_view(all).substr(start, end - start));
        start = end + 1;
      }
      return "[" + out + "]";
    }
  }
  return text::Format("%u bytes: ", static_cast<unsigned>(d.size())) + Hex(d);
}

}  // namespace

const char* FolderTypeName(std::uint8_t type) {
  static const char* const kNames[] = {"Work", "ProgramFiles", "CommonAppData", "UserAppData", "CommonDocument",
                                       "UserDocument"};
  return type < 6 ? kNames[type] : nullptr;
}

std::string FolderLabel(const std::optional<std::uint8_t>& folderType) {
  if (!folderType) return FolderTypeName(4);
  const char* name = FolderTypeName(*folderType);
  return name ? std::string(name) : text::Format("Type%u", *folderType);
}

std::string SystemPathAsCp932(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  return text::Utf8ToCp932(path).value_or(path);
#endif
}

std::string EscapeForDisplay(std::string_view s, bool quotes) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (text::IsLeadByte(c) && i + 1 < s.size() && text::IsTrailByte(static_cast<unsigned char>(s[i + 1]))) {
      out += s.substr(i, 2);
      ++i;
    } else if ((c >= 0x20 && c < 0x7F && (c != '"' || !quotes)) || (c >= 0xA1 && c <= 0xDF)) {
      out += static_cast<char>(c);
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += text::Format("\\x%02X", c);
    }
  }
  return out;
}

std::string FormatUtcTime(std::int64_t t) {
  // Days to civil date (proleptic Gregorian), valid for every int64 day count used here.
  std::int64_t days = t / 86400, secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t doe = days - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return text::Format("%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC", static_cast<long long>(y),
                      static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(secs / 3600),
                      static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
}

std::string FormatMntReport(const MntFileReport& r, const MntPrintOptions& options) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  line("file: " + Quoted(SystemPathAsCp932(r.path)) + text::Format(" (%llu bytes)", static_cast<unsigned long long>(r.fileSize)));
  if (r.headerRead) {
    const BFL_StdHead& head = r.header.head;
    BCM_CVersion v = head.Version();
    line("head: product code " + Quoted(head.ProductCode()) +
         text::Format(", file kind %u, version %u.%02u (%u.%u.%u.%u)", head.FileKind(), v.Major(), v.Minor(),
                      v.Major(), v.Minor(), v.Sub(), v.Build()));
    line(text::Format("header: %llu bytes, %u section(s)", static_cast<unsigned long long>(r.header.Size()),
                      static_cast<unsigned>(r.header.sections.size())));
    for (std::size_t i = 0; i < r.header.sections.size(); ++i) {
      const SectionEntry& e = r.header.sections[i];
      line(text::Format("  section %u: kind %u (%s), offset %u (file offset %llu), %u bytes", static_cast<unsigned>(i + 1), e.kind,
                        SectionName(e.kind), e.offset, static_cast<unsigned long long>(r.header.Size() + e.offset),
                        e.size));
    }
    if (r.registry) {
      line("registry data: key path " + Quoted(r.registry->appKeyPath) + ", source version " +
           Quoted(VersionOfKeyPath(r.registry->appKeyPath)) + text::Format(", %u key(s)", static_cast<unsigned>(r.registry->keys.size())));
      if (options.contents) {
        for (const RegistryKeyRecord& key : r.registry->keys) {
          line("  " + (key.path.empty() ? std::string("(version key)") : Quoted(key.path)));
          for (const RegistryValueRecord& v : key.values) {
            // The work-management password and the installation's identifier are never shown,
            // here as in the preview, the diff and the log: a pasted report must not carry them.
            const std::string data = IsProtectedRegistryItem(RestoreItemText(key.path, v.name))
                                         ? text::Format("(protected: %u bytes, not shown)", static_cast<unsigned>(v.data.size()))
                                         : FormatValueData(v);
            line("    " + Quoted(v.name) + " " + RegistryTypeName(v.type) + " " + data);
          }
        }
      }
    } else {
      line("registry data: absent");
    }
    line(r.frameSize ? text::Format("frame data: %u bytes", *r.frameSize) : std::string("frame data: absent"));
    line(r.passwordSize ? text::Format("password file: %u bytes", *r.passwordSize)
                        : std::string("password file: absent"));
    if (r.hasFileData) {
      line(text::Format("file data: %u entr%s (%s)", static_cast<unsigned>(r.files.size()), r.files.size() == 1 ? "y" : "ies",
                        r.fileLayout == FileEntryLayout::WithFolderType ? "with folder types"
                                                                        : "old layout, no folder types"));
      if (options.contents) {
        for (const MntFileEntry& f : r.files) {
          const char* name = f.head.folderType ? FolderTypeName(*f.head.folderType) : nullptr;
          std::string folder = f.head.folderType ? text::Format("folder type %u (%s), ", *f.head.folderType,
                                                                name ? name : "unknown")
                                                 : std::string();
          line("  " + Quoted(f.head.path) + ": " + folder + "modified " + FormatUtcTime(f.head.modified) +
               text::Format(", %llu bytes in %u block(s): %s", static_cast<unsigned long long>(f.plainSize),
                            f.head.blockCount, f.sound ? "ok" : "DAMAGED"));
        }
      }
    } else {
      line("file data: absent");
    }
  }
  for (const std::string& n : r.notes) line("note: " + n);
  for (const std::string& p : r.problems) line("problem: " + EscapeForDisplay(p));
  line(r.Sound() ? "result: sound" : text::Format("result: NOT SOUND (%u problem(s))", static_cast<unsigned>(r.problems.size())));
  return out;
}
