#include "app/inexact_names.h"

#include "core/text.h"
#include "productlibs/system_object.h"
#include "win/user_name.h"
#include "win/wide.h"

namespace {

InexactName Refusal(const char* what, const char* label, const char* kind, const std::string& shown) {
  return {text::Format("%sに使用できない文字が含まれているため、環境保守は実行できません。\n\n%s：%s\n\n"
                       "使用できない文字は ? で示しています。",
                       what, label, shown.c_str()),
          text::Format("使用できない名前 %s %s", kind, shown.c_str())};
}

}  // namespace

std::optional<InexactName> FirstInexactName(const std::vector<std::string>& inexactArguments) {
  const std::vector<std::string>& folders = BGB_sCSys.PathData().InexactFolders();
  if (!folders.empty()) return Refusal("次のフォルダの名前", "ﾌｫﾙﾀﾞ", "ﾌｫﾙﾀﾞ", folders.front());
  const std::wstring user = win::UserNameW();
  if (!win::RepresentableInCp932(user)) return Refusal("ユーザー名", "ﾕｰｻﾞｰ名", "ﾕｰｻﾞｰ名", win::Narrow(user));
  if (!inexactArguments.empty()) return Refusal("指定されたファイル名", "ﾊﾟｽ", "引数", inexactArguments.front());
  return std::nullopt;
}
