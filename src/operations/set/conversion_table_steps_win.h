// The conversion table of a set from a file of the older standard product line ("PLXSTD"):
// loaded from "BaseTable.mtt" of the program folder before the set changes anything, and saved
// after the registry data, with what the set used and found, as a ".CPT" copy in the table
// folder whose name the equipment key records.
#pragma once

#include <string>

class BCN_CCnvZentorTavora;
class PreviewReport;
struct SetRun;
class TavoraManage;

// What the apply phase shows when the copy cannot be saved.
inline constexpr const char* kTableFailure = "変換テーブルの作成中にエラーが発生しました。\n処理を中止します。";

// "BaseTable.mtt" of the program folder into `table`; `tablePath` names it. False when it is
// missing or unsound (the table's LastError says which).
bool LoadConversionTable(BCN_CCnvZentorTavora& table, std::string& tablePath);
bool SaveConversionTable(TavoraManage& manage, BCN_CCnvZentorTavora& table, const std::string& file);
// Where a set from `file` saves its table: the copy's name in the table folder (empty when no
// name can be formed, which fails the save), and the key whose "Conversion Table" records the
// name (empty when the library names none).
struct ConversionTableCopy {
  std::string folder, name, equipmentKey;
};
ConversionTableCopy PlanConversionTableCopy(const TavoraManage& manage, const std::string& file);

// The preview: what the registry data used of the table, the keys no mapping named, and the
// ".CPT" copy with the value that records its name.
void PreviewConversionTable(TavoraManage& manage, const SetRun& run, PreviewReport& report, bool& ok);
