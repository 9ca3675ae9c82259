#include "productlibs/user_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(UserFileName, SafeWhateverTheNameHolds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"taro", "taro"},
      {"山田ソ", "山田ソ"},  // trail bytes 0x5C stay inside their characters
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"..\\..\\evil", ".._.._evil"},
      {"name. ", "name"},
      {"CON", "_CON"},
      {"lpt1", "_lpt1"},
      {"com1.x", "_com1.x"},
      {"", "user"},
      {"...", "user"},
      {std::string("a\x01" "b"), "a_b"},
      {std::string(100, 'x'), std::string(64, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileNameFromUserName(c.in), c.out) << c.in;
}

}  // namespace
