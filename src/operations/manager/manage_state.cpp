#include "operations/manager/manage_state.h"

#include "core/text.h"

bool ProductNameOf(const ManageState& state, const std::string& code, std::string& name) {
  for (const auto& [c, n] : state.products)
    if (c == code) {
      name = n;
      return true;
    }
  name = text::Format("%s ﾊﾞｰｼﾞｮﾝ %s", state.products.empty() ? "" : state.products.back().second.c_str(), code.c_str());
  return false;
}

std::vector<std::pair<std::string, std::string>> ParseProductList(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t first = text::Find(s, ',', pos);
    if (first == std::string::npos) break;
    std::size_t second = text::Find(s, ',', first + 1);
    if (second == std::string::npos) break;
    out.emplace_back(s.substr(pos, first - pos), s.substr(first + 1, second - first - 1));
    pos = second + 1;
  }
  return out;
}
