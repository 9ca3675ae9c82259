// The wizard's rules that depend on no window: which pages a function has, which buttons a page
// position offers, and how the file pages treat the paths they are given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/point_summary.h"
#include "operations/manager/exit_code.h"
#include "operations/undo/undo_summary.h"

struct ManageState;

namespace wizard {

// Display name of the last entry of the product list (the current product); "" when none.
std::string CurrentProductName(const ManageState& state);
// Display name of the selected version (GetProductName's answer).
std::string SelectedProductName(const ManageState& state);


// The sentence the completion message of a set or an initialise ends with.
constexpr const char* kUndoHint = "元に戻すには、環境保守を起動して「元に戻す」を選択してください。";

// The pages of the sheet, by role.
enum class PageRole { FunctionSelection, Initialize, FromFile, DataSelection, ToFile, Undo };

// Pages that follow the function selection page for function 1 (initialise), 2 (save), 3 (set)
// or 4 (undo); empty for any other value.
std::vector<PageRole> PagesOfFunction(int function);
// What follows the caption and " - " in the title once the function is chosen ("" for none).
std::string FunctionTitle(int function);
// What follows them in the title of the progress window while the function runs.
std::string ProgressTitle(int function);

// The undo page's account of the snapshot an undo would set back, in three parts: what it is
// (or why there is nothing to set back), the file its operation read (shown on a line of its
// own, shortened from the start when it does not fit), and what it holds.
struct UndoPageTexts {
  std::string snapshot;
  std::string source;
  std::string contents;
};
UndoPageTexts UndoPageText(const std::optional<UndoSnapshotSummary>& summary);
// "YYYY/MM/DD hh:mm:ss" from a name dated by the local clock (an undo snapshot's, a history
// point's).
std::string DatedNameTime(const std::string& name);
// The message of an undo that has nothing to set back.
constexpr const char* kNothingToUndo =
    "元に戻す環境情報がありません。\n\n"
    "設定または初期化を行うと、その前の状態が保存され、元に戻せるようになります。";
// The message of an undo that ended with `code` without having said why itself (a snapshot that
// is refused, or cannot be taken, says so as it stops); nothing when it has said so already.
std::optional<std::string> UndoFailureMessage(ExitCode code, const std::string& product);
// The completion message of an undo that set `summary`'s snapshot back.
std::string UndoDoneMessage(const std::string& product, const std::optional<UndoSnapshotSummary>& summary);

enum class WizardButtons { Unchanged, FinishOnly, NextOnly, BackFinish };
// Buttons for the page at `activeIndex` of `pageCount` pages.
WizardButtons ButtonsForPosition(int activeIndex, int pageCount);

// A file name is missing when the path is empty or names a folder (ends with a backslash).
bool IsMissingFileName(const std::string& path);
// The save path with ".mnt" appended unless it ends with it already (any case); a path of at
// most 4 characters always gets it.
std::string WithEnvironmentExtension(const std::string& path);

// Whether the save page asks before overwriting an existing file at `path`: not when that very
// path was chosen in the save dialog, which has asked already.
bool AskBeforeOverwrite(const std::string& path, const std::optional<std::string>& browsedPath);

// Default path of the save page: the given file, else the document folder's backup file, else
// the current directory's (nothing when that cannot be read either).
std::string DefaultSavePath(const std::string& environmentFile, const std::string& documentFolder,
                            const std::optional<std::string>& currentDirectory);
// Initial file name of the save page's browse dialog, from the field's text.
std::string SaveBrowseInitialName(const std::string& fieldText);
// Initial file name of the set-from-file page's browse dialog, from the field's text.
std::string OpenBrowseInitialName(const std::string& fieldText, const std::string& documentFolder);

// The warning of the set-from-file page for a path that names no file.
std::string FileNotFoundMessage(const std::string& path);
// A description whose last `tailLength` bytes are replaced by `newTail`.
std::string ReplaceDescriptionTail(const std::string& description, std::size_t tailLength, const std::string& newTail);

// What the set-from-file page's history list says changed since the point before:
// "ﾚｼﾞｽﾄﾘ 3, 画面 1, ﾊﾟｽﾜｰﾄﾞ, ﾌｧｲﾙ 12", or that nothing did.
std::string HistoryChangeText(const history::ChangeCounts& counts);
// ... for the oldest point, and for one that cannot be read.
constexpr const char* kFirstHistoryPoint = "最初の履歴";
constexpr const char* kUnreadableHistoryPoint = "読み込めません";

}  // namespace wizard
