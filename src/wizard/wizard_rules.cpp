#include "wizard/wizard_rules.h"

#include "core/text.h"
#include "operations/manager/manage_state.h"

namespace wizard {

namespace {
constexpr const char* kBackupFileName = "PlanoxBack.mnt";
constexpr const char* kEnvironmentExtension = ".mnt";
}  // namespace

std::string CurrentProductName(const ManageState& state) {
  return state.products.empty() ? std::string() : state.products.back().second;
}

std::string SelectedProductName(const ManageState& state) {
  std::string name;
  ProductNameOf(state, state.version.code, name);
  return name;
}

std::vector<PageRole> PagesOfFunction(int function) {
  switch (function) {
    case 1: return {PageRole::Initialize};
    case 2: return {PageRole::ToFile};
    case 3: return {PageRole::FromFile, PageRole::DataSelection};
    case 4: return {PageRole::Undo};
    default: return {};
  }
}

std::string FunctionTitle(int function) {
  switch (function) {
    case 1: return "初期化";
    case 2: return "保存";
    case 3: return "設定";
    case 4: return "元に戻す";
    default: return {};
  }
}

std::string ProgressTitle(int function) {
  if (function == 4) return "元に戻し中";
  const std::string title = FunctionTitle(function);
  return title.empty() ? title : title + "中";
}

namespace {
const char* OperationName(const std::string& operation) {
  if (operation == "restore") return "設定";
  if (operation == "init") return "初期化";
  return "操作";
}
}  // namespace

std::string DatedNameTime(const std::string& name) {
  if (name.size() < 15) return name;
  return name.substr(0, 4) + "/" + name.substr(4, 2) + "/" + name.substr(6, 2) + " " + name.substr(9, 2) + ":" +
         name.substr(11, 2) + ":" + name.substr(13, 2);
}

UndoPageTexts UndoPageText(const std::optional<UndoSnapshotSummary>& summary) {
  if (!summary) return {kNothingToUndo, {}, {}};
  const std::string when = DatedNameTime(summary->name);
  if (!summary->readable)
    return {text::Format("%s に保存された状態は、読み込めないため元に戻せません。", when.c_str()), {}, {}};
  const char* operation = OperationName(summary->operation);
  UndoPageTexts texts;
  texts.snapshot = text::Format("次の%sを行う前の状態に戻します。\n\n日時：%s\n%sに使用したファイル：", operation,
                                when.c_str(), operation);
  texts.source = summary->source.empty() ? "（記録されていません）" : summary->source;
  texts.contents = text::Format("戻す内容：\nレジストリ値 %u 個\nファイル %u 個",
                                static_cast<unsigned>(summary->registryValues), static_cast<unsigned>(summary->files));
  if (summary->removed != 0)
    texts.contents += text::Format("\n削除するファイル %u 個", static_cast<unsigned>(summary->removed));
  return texts;
}

std::optional<std::string> UndoFailureMessage(ExitCode code, const std::string& product) {
  switch (code) {
    case ExitCode::kStepFailed:
      return text::Format("%s の環境情報の一部を元に戻せませんでした。\n\n戻せなかった項目はログファイルに記録されています。",
                          product.c_str());
    case ExitCode::kNotInstalled:
      return std::string("元に戻す環境情報のバージョンがインストールされていないため、元に戻せません。");
    default:
      return std::nullopt;
  }
}

std::string UndoDoneMessage(const std::string& product, const std::optional<UndoSnapshotSummary>& summary) {
  std::string message = text::Format("%s の環境情報を元に戻しました", product.c_str());
  if (summary)
    message += text::Format("\n\n%s に行った%sの前の状態です。", DatedNameTime(summary->name).c_str(),
                            OperationName(summary->operation));
  return message;
}

WizardButtons ButtonsForPosition(int activeIndex, int pageCount) {
  if (activeIndex == 0) return pageCount == 1 ? WizardButtons::FinishOnly : WizardButtons::NextOnly;
  if (activeIndex == pageCount - 1) return WizardButtons::BackFinish;
  return WizardButtons::Unchanged;
}

bool IsMissingFileName(const std::string& path) { return path.empty() || text::EndsWithBackslash(path); }

std::string WithEnvironmentExtension(const std::string& path) {
  const std::size_t n = std::string(kEnvironmentExtension).size();
  if (path.size() <= n || !text::EqualNoCase(std::string_view(path).substr(path.size() - n), kEnvironmentExtension))
    return path + kEnvironmentExtension;
  return path;
}

bool AskBeforeOverwrite(const std::string& path, const std::optional<std::string>& browsedPath) {
  return !browsedPath || *browsedPath != path;
}

std::string DefaultSavePath(const std::string& environmentFile, const std::string& documentFolder,
                            const std::optional<std::string>& currentDirectory) {
  if (!environmentFile.empty()) return environmentFile;
  if (!documentFolder.empty()) return documentFolder + kBackupFileName;
  if (!currentDirectory) return {};
  return *currentDirectory + "\\" + kBackupFileName;
}

std::string SaveBrowseInitialName(const std::string& fieldText) {
  return text::EndsWithBackslash(fieldText) ? std::string() : fieldText;
}

std::string OpenBrowseInitialName(const std::string& fieldText, const std::string& documentFolder) {
  if (fieldText.empty()) return documentFolder.empty() ? std::string() : documentFolder + "*.mnt";
  return text::EndsWithBackslash(fieldText) ? std::string() : fieldText;
}

std::string FileNotFoundMessage(const std::string& path) {
  const std::string shown = path.empty() ? std::string() : path + "\n";
  return text::Format("%sﾌｧｲﾙが見つかりません。\n正しいﾌｧｲﾙ名を指定したか調べてください。", shown.c_str());
}

std::string ReplaceDescriptionTail(const std::string& description, std::size_t tailLength, const std::string& newTail) {
  const std::size_t keep = description.size() >= tailLength ? description.size() - tailLength : 0;
  return description.substr(0, keep) + newTail;
}

std::string HistoryChangeText(const history::ChangeCounts& counts) {
  if (!counts.Any()) return "変更なし";
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
  if (counts.registry) add(text::Format("ﾚｼﾞｽﾄﾘ %u", static_cast<unsigned>(counts.registry)));
  if (counts.frame) add(text::Format("画面 %u", static_cast<unsigned>(counts.frame)));
  if (counts.password) add("ﾊﾟｽﾜｰﾄﾞ");
  if (counts.files) add(text::Format("ﾌｧｲﾙ %u", static_cast<unsigned>(counts.files)));
  return out;
}

}  // namespace wizard
