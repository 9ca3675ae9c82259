#include "operations/undo/undo_record.h"

#include <charconv>

#include "core/text.h"

namespace {

constexpr const char* kFirstLine = "Tavora undo record\t1";

std::string Escape(const std::string& field) {
  std::string out;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%') out += text::Format("%%%02X", byte);
    else out += c;
  }
  return out;
}

bool HexDigit(char c, int& value) {
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else return false;
  return true;
}

bool Unescape(const std::string& field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    int high = 0, low = 0;
    if (i + 2 >= field.size() || !HexDigit(field[i + 1], high) || !HexDigit(field[i + 2], low)) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string HeldLine(const char* kind, const UndoHeldFile& file) {
  return text::Format("%s\t%s\t%lld\r\n", kind, Escape(file.path).c_str(), static_cast<long long>(file.modified));
}

std::string TargetLine(const char* kind, const UndoTarget& target) {
  return text::Format("%s\t%s\t%u\t%s\r\n", kind, Escape(target.path).c_str(), static_cast<unsigned>(target.folderType),
                      Escape(target.relative).c_str());
}

bool ParseNumber(const std::string& field, long long& out) {
  const char* first = field.data();
  const char* last = first + field.size();
  const auto [end, ec] = std::from_chars(first, last, out);
  return !field.empty() && ec == std::errc() && end == last;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::string UndoRecord::Encode() const {
  std::string out = std::string(kFirstLine) + "\r\n";
  out += "operation\t" + Escape(operation) + "\r\n";
  out += "version\t" + Escape(version) + "\r\n";
  if (!source.empty()) out += "source\t" + Escape(source) + "\r\n";
  if (!computer.empty()) out += "computer\t" + Escape(computer) + "\r\n";
  for (const std::string& name : keptRegistry) out += "kept\t" + Escape(name) + "\r\n";
  if (frame) out += HeldLine("frame", *frame);
  if (password) out += HeldLine("password", *password);
  for (const UndoTarget& file : files) out += TargetLine("file", file);
  for (const UndoTarget& file : linked) out += TargetLine("linked", file);
  for (const UndoTarget& file : absent) out += TargetLine("absent", file);
  return out;
}

bool DecodeUndoRecord(const std::string& text, UndoRecord& out, std::string& error) {
  out = UndoRecord();
  if (text.size() > kUndoRecordMaxBytes) {
    error = "the record is larger than 8 MiB";
    return false;
  }
  std::size_t start = 0;
  int number = 0;
  bool haveOperation = false, haveVersion = false, haveSource = false, haveComputer = false;
  while (start < text.size()) {
    ++number;
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const char* what) {
      error = text::Format("line %d: %s", number, what);
      out = UndoRecord();
      return false;
    };
    if (number == 1) {
      if (line != kFirstLine) return fail("not an undo record of format 1");
      continue;
    }
    const std::vector<std::string> raw = SplitTabs(line);
    std::vector<std::string> fields(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
      if (!Unescape(raw[i], fields[i])) return fail("a broken %XX escape");
    const std::string& kind = fields[0];
    const bool two = fields.size() == 2 && !fields[1].empty();
    if (kind == "operation" && two && !haveOperation) {
      out.operation = fields[1];
      haveOperation = true;
    } else if (kind == "version" && two && !haveVersion) {
      out.version = fields[1];
      haveVersion = true;
    } else if (kind == "source" && two && !haveSource) {
      out.source = fields[1];
      haveSource = true;
    } else if (kind == "computer" && two && !haveComputer) {
      out.computer = fields[1];
      haveComputer = true;
    } else if (kind == "kept" && two) {
      out.keptRegistry.push_back(fields[1]);
    } else if ((kind == "frame" || kind == "password") && fields.size() == 3 && !fields[1].empty()) {
      std::optional<UndoHeldFile>& held = kind == "frame" ? out.frame : out.password;
      if (held) return fail("a second line of its kind");
      long long seconds = 0;
      if (!ParseNumber(fields[2], seconds)) return fail("a time that is not a number");
      held = UndoHeldFile{fields[1], seconds};
    } else if ((kind == "file" || kind == "linked" || kind == "absent") && fields.size() == 4 && !fields[1].empty()) {
      long long folderType = 0;
      if (!ParseNumber(fields[2], folderType) || folderType < 0 || folderType > 255)
        return fail("a folder type that is not a number from 0 to 255");
      std::vector<UndoTarget>& lines = kind == "file" ? out.files : kind == "linked" ? out.linked : out.absent;
      lines.push_back({fields[1], static_cast<std::uint8_t>(folderType), fields[3]});
    } else {
      return fail("an unknown or malformed line");
    }
  }
  if (number == 0) {
    error = "the record is empty";
    return false;
  }
  if (!haveOperation || !haveVersion) {
    error = "the record names no operation or no version";
    out = UndoRecord();
    return false;
  }
  return true;
}

bool IsUndoRecordStart(std::string_view start, std::string& operation) {
  operation.clear();
  const std::string first = std::string(kFirstLine);
  if (start.substr(0, first.size()) != first) return false;
  std::string_view rest = start.substr(first.size());
  if (rest.substr(0, 2) == "\r\n") rest.remove_prefix(2);
  else if (rest.substr(0, 1) == "\n") rest.remove_prefix(1);
  else return false;  // a longer first line: another record's, or none
  constexpr std::string_view kOperation = "operation\t";
  const std::size_t end = rest.find_first_of("\r\n");
  if (rest.substr(0, kOperation.size()) != kOperation || end == std::string_view::npos) return true;
  std::string field;
  if (Unescape(std::string(rest.substr(kOperation.size(), end - kOperation.size())), field)) operation = field;
  return true;
}
