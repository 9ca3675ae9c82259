#include "table_check.h"

#include <vector>

#include "core/file_bytes.h"
#include "core/text.h"
#include "mnt_printer.h"
#include "mnt_reader.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/registry_restore.h"
#include "productlibs/registry_restore_select.h"
#include "productlibs/std_head.h"

namespace {

std::string Shown(const std::string& s) { return EscapeForDisplay(s, false); }

bool InAGroup(const std::string& keyPath) {
  for (const char* group : kStandardLineRegistryGroups)
    if (IsKeyAtOrBelow(keyPath, std::string("\\") + group)) return true;
  return false;
}

// Each registry value of the file, where the set would put it; then the mappings no value used.
TableResult ShowConversion(ConversionTable& table, const std::string& file, const OutputLine& out) {
  out("file: \"" + Shown(SystemPathAsCp932(file)) + "\"");
  MntFileReport report;
  OpenedEnvironmentFile opened;
  std::vector<RestoreKeyRecord> records;
  const bool readable = OpenMntFile(file, opened, report) && report.problems.empty();
  if (!readable || !ReadRegistryRestoreRecords(file, records)) {
    for (const std::string& problem : report.problems) out("problem: " + Shown(problem));
    if (report.problems.empty()) out("problem: the registry data cannot be read");
    return kTableTrouble;
  }
  if (report.header.head.ProductCode() != kStandardLineProductCode)
    out("note: the file is not of the older standard line: a set does not move its values through the table");

  for (auto* list : {&table.keys, &table.values})
    for (auto& m : *list) m.uses = 0;  // a saved .CPT counts its own set's uses
  ConversionLookup lookup(table);
  for (const RestoreKeyRecord& record : records) {
    for (const RestoreValueRecord& value : record.values) {
      const std::string old = RestoreItemText(record.path, value.name);
      const bool mapped = lookup.ValueMappingFor(record.path, value.name) || lookup.KeyMappingFor(record.path);
      const std::optional<ConvertedItem> target = lookup.Convert(record.path, value.name);
      if (!target) {
        out("drop " + Shown(old));
        continue;
      }
      const std::string notSet = InAGroup(target->keyPath) ? "" : " (not set: no group)";
      if (mapped) out("move " + Shown(old) + " -> " + Shown(RestoreItemText(target->keyPath, target->name)) + notSet);
      else out("keep " + Shown(old) + notSet);
    }
  }
  auto unused = [&](const char* kind, const std::vector<ConversionPathMapping>& list) {
    for (const ConversionPathMapping& m : list) {
      if (m.uses) continue;
      out(std::string("unused ") + kind + " " + Shown(m.from) + (m.to.empty() ? " (drop)" : " -> " + Shown(m.to)));
    }
  };
  unused("key", table.keys);
  unused("value", table.values);
  return kTableSound;
}

}  // namespace

TableResult CheckConversionTableFile(const std::string& tablePath, const std::string* file, const OutputLine& out) {
  std::vector<std::uint8_t> prefix;
  ReadFilePrefix(tablePath, 3, prefix);
  BCN_CCnvZentorTavora table(false);
  const bool sound = table.LoadTable(tablePath);
  out("table: \"" + Shown(SystemPathAsCp932(tablePath)) + "\"" +
      (HasUtf8ByteOrderMark(prefix) ? " (UTF-8 with a byte-order mark)" : " (CP932)"));
  if (sound) {
    const ConversionTable& t = table.Table();
    out(text::Format("mappings: %u key(s), %u value(s), %u attribute code(s)", static_cast<unsigned>(t.keys.size()),
                     static_cast<unsigned>(t.values.size()), static_cast<unsigned>(t.attributes.size())));
  }
  for (const ConversionTableProblem& problem : table.Problems()) out("problem: " + Shown(problem.Text()));
  if (!sound && table.Problems().empty()) out("problem: " + Shown(table.LastError()));
  const std::size_t count = table.Problems().empty() && !sound ? 1 : table.Problems().size();
  out(sound ? std::string("result: sound") : text::Format("result: NOT SOUND (%u problem(s))", static_cast<unsigned>(count)));
  if (!sound) return kTableNotSound;
  return file ? ShowConversion(table.Table(), *file, out) : kTableSound;
}
