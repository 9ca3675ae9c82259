#include "productlibs/user_file_name.h"

#include "core/text.h"

std::string SafeFileNameFromUserName(const std::string& userName) {
  std::string out;
  for (std::size_t i = 0; i < userName.size();) {
    std::size_t n = text::CharLength(userName, i);
    unsigned char c = static_cast<unsigned char>(userName[i]);
    if (n == 2) {
      if (out.size() + 2 > 64) break;
      out.append(userName, i, 2);
    } else {
      if (out.size() + 1 > 64) break;
      bool bad = c < 0x20 || c == 0x7F || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos ||
                 text::IsLeadByte(c);  // a lead byte without its trail byte
      out += bad ? '_' : static_cast<char>(c);
    }
    i += n;
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.empty()) return "user";
  std::string stem = text::ToUpper(out.substr(0, text::Find(out, '.')));
  static const char* const reserved[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  bool isReserved = false;
  for (const char* r : reserved) isReserved |= stem == r;
  if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '0' && stem[3] <= '9')
    isReserved = true;
  return isReserved ? "_" + out : out;
}
