#include "productlibs/user_file_name.h"

#include "win/user_name.h"
#include "win/wide.h"

int blibCreateFileNameFromUserName(std::string& out, const std::string&, const std::string&, const void*) {
  // A name CP932 cannot hold exactly would give the file another user's name, or none: no name.
  const std::optional<std::string> name = win::ExactCp932(win::UserNameW());
  if (!name || name->empty()) return 0;
  out = SafeFileNameFromUserName(*name);
  return 1;
}
