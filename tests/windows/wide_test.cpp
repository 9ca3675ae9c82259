#include "win/wide.h"

#include <gtest/gtest.h>

namespace {

TEST(Wide, RoundTripsCp932) {
  const std::string text = "ソア環境保守 ABC";
  std::wstring wide = win::Wide(text);
  EXPECT_EQ(wide, L"ソア環境保守 ABC");
  EXPECT_EQ(win::Narrow(wide), text);
}

}  // namespace
