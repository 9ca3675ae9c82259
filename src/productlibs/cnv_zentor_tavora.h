// The conversion library's table object for a set from an older standard-line file: loaded from
// "BaseTable.mtt", filled while the registry data is converted, saved as a ".CPT" copy. The file
// format is that of conversion_table.h.
#pragma once

#include <string>
#include <vector>

#include "productlibs/conversion_table.h"

class BCN_CCnvZentorTavora {
 public:
  explicit BCN_CCnvZentorTavora(bool /*shared*/) {}

  // Reads and checks the table at `path`; false, with LastError() saying why, when it cannot be
  // read or is not a table this build reads (Problems() then lists what is wrong, line by line).
  // A failed load leaves the table empty.
  bool LoadTable(const std::string& path);
  // Writes the table to `path` (replacing a file there); false when the path names no file or the
  // write fails, and then no file of that name is left half written. `names` is not used.
  bool SaveTable(const std::string& path, const void* names = nullptr);

  ConversionTable& Table() { return table_; }
  const ConversionTable& Table() const { return table_; }
  const std::string& LastError() const { return error_; }
  const std::vector<ConversionTableProblem>& Problems() const { return problems_; }
  // The message for a table at `path` that exists but failed to load: the file, and the first
  // problem with its line.
  std::string UnsoundTableMessage(const std::string& path) const;

 private:
  ConversionTable table_;
  std::string error_;
  std::vector<ConversionTableProblem> problems_;
};
