// An undo record, as an undo finds it in the Undo folder: anything may have been written there. A
// decode either fails cleanly or gives a record that, encoded again, decodes to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "operations/undo/undo_record.h"

namespace {

bool Same(const UndoTarget& a, const UndoTarget& b) {
  return a.path == b.path && a.folderType == b.folderType && a.relative == b.relative;
}

bool Same(const std::optional<UndoHeldFile>& a, const std::optional<UndoHeldFile>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->path == b->path && a->modified == b->modified);
}

bool Same(const std::vector<UndoTarget>& a, const std::vector<UndoTarget>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string operation;
  (void)IsUndoRecordStart(text, operation);
  UndoRecord record;
  std::string error;
  if (!DecodeUndoRecord(text, record, error)) return 0;
  UndoRecord again;
  if (!DecodeUndoRecord(record.Encode(), again, error)) std::abort();
  if (again.operation != record.operation || again.version != record.version || again.source != record.source ||
      again.computer != record.computer || again.keptRegistry != record.keptRegistry ||
      !Same(again.frame, record.frame) || !Same(again.password, record.password) ||
      !Same(again.files, record.files) || !Same(again.linked, record.linked) ||
      !Same(again.absent, record.absent))
    std::abort();
  return 0;
}
