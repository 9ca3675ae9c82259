#include "wizard/wizard_rules.h"

#include "core/text.h"
#include "operations/manage_state.h"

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
    default: return {};
  }
}

std::string FunctionTitle(int function) {
  switch (function) {
    case 1: return "初期化";
    case 2: return "保存";
    case 3: return "設定";
    default: return {};
  }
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

}  // namespace wizard
