#include "operations/protected_values/force_handlers.h"

#include <string>
#include <vector>

#include "core/text.h"
#include "operations/manager/tavora_manage_win.h"
#include "operations/protected_values/password_dialog.h"
#include "productlibs/force_context_win.h"
#include "win/app_message_box.h"
#include "win/main_window.h"
#include "win/registry.h"
#include "win/wide.h"

void RegisterForceHandlers() {
  RegisterForceHandler(kWorkPasswordItem, CheckWorkPassword);
  RegisterForceHandler(kRandomIdItem, KeepExistingValue);
}

namespace {

enum class CurrentValue { Missing, Unreadable, Read };

// The current string value as CP932 text, up to its terminator.
CurrentValue ReadCurrentString(HKEY key, const std::wstring& name, std::string& out) {
  DWORD type = REG_NONE, size = 0;
  LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return CurrentValue::Missing;
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return CurrentValue::Unreadable;
  std::vector<std::uint8_t> data(size + sizeof(wchar_t));
  DWORD got = size;
  rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &got);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || got > size) return CurrentValue::Unreadable;
  std::vector<std::uint8_t> ansi = win::AnsiData(type, data.data(), got);
  out.assign(ansi.begin(), ansi.end());
  out.resize(std::char_traits<char>::length(out.c_str()));
  return CurrentValue::Read;
}

}  // namespace

std::int32_t CheckWorkPassword(const BFL_TAVORA_ForceContext* context) {
  if (g_manage.commandLine) return 1;  // a run with parameters never asks
  if (!context || !context->key || !context->valueName) return 0;
  const std::string newValue = context->fileValue ? context->fileValue : "";

  std::string current;
  switch (ReadCurrentString(context->key, win::Wide(context->valueName), current)) {
    case CurrentValue::Missing: return 1;
    case CurrentValue::Unreadable: return 0;
    case CurrentValue::Read: break;
  }
  if (current.empty() || current == newValue) return 1;

  if (newValue.empty()) {
    const std::string question = std::string("環境情報ファイルには作業管理パスワードが設定されていません。\n\n") +
                                 "現在の作業管理情報は初期化されますがよろしいですか？";
    // No keeps the current setting; the rest of the set goes on, so the run still did its work.
    return win::ShowMessageBox(win::MainWindow(), question, "作業管理パスワード未設定", MB_YESNO) == IDYES ? 1 : 0;
  }

  CPassDlg dialog;
  while (dialog.DoModal() == IDOK) {
    if (dialog.password == newValue) return 1;
    win::ShowAppMessageBox("ﾊﾟｽﾜｰﾄﾞが違います。", MB_OK);
  }
  return 0;  // Cancel keeps the current setting
}

std::int32_t KeepExistingValue(const BFL_TAVORA_ForceContext* context) {
  if (!context || !context->key || !context->valueName) return 0;
  const LONG rc = RegQueryValueExW(context->key, win::Wide(context->valueName).c_str(), nullptr, nullptr, nullptr, nullptr);
  return rc == ERROR_SUCCESS ? 0 : 1;
}
