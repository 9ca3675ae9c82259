#include "win/wide.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/file_name_set.h"
#include "core/text.h"
#include "win/registry.h"

namespace {

TEST(Wide, RoundTripsCp932) {
  const std::string text = "ソア環境保守 ABC";
  std::wstring wide = win::Wide(text);
  EXPECT_EQ(wide, L"ソア環境保守 ABC");
  EXPECT_EQ(win::Narrow(wide), text);
  EXPECT_EQ(win::ExactCp932(wide), text);
}

// A text CP932 cannot hold exactly is never turned into a look-alike: no exact text, and '?' for
// each character it lacks where it is only shown.
TEST(Wide, NoCharacterIsEverBestFitted) {
  const struct {
    std::wstring text;
    std::string shown;  // also the exact text when `exact`
    bool exact;
  } cases[] = {
      {L"C:\\users\\u\\Dokument\u00EB", "C:\\users\\u\\Dokument?", false},  // not "Dokumente"
      {L"C:\\out\\r\u00E9sum\u00E9.mnt", "C:\\out\\r?sum?.mnt", false},
      {L"a\u00A5b", "a?b", false},                                         // not "a\b"
      {L"x\u00A5..\u00A5Public", "x?..?Public", false},
      {L"Jos\u00E9 \U00020BB7\u7530 \uD55C", "Jos? ??田 ?", false},          // a character beyond UTF-16's first plane is two
      {L"\u2252\u2160\u2170", "\x81\xE0\x87\x54\xFA\x40", true},           // ≒ Ⅰ ⅰ: in CP932, each its one code
      {L"what?", "what?", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win::Narrow(c.text), c.shown) << c.shown;
    EXPECT_EQ(win::ExactCp932(c.text), c.exact ? std::optional<std::string>(c.shown) : std::nullopt) << c.shown;
    EXPECT_EQ(win::RepresentableInCp932(c.text), c.exact) << c.shown;
  }
}

// String data of the registry that CP932 cannot hold comes out with '?' and says so, for the save
// to name; the rest comes out as it is.
TEST(Wide, RegistryStringsCp932CannotHoldSaySo) {
  const std::string key = "Software\\TavoraWideTest";
  win::DeleteKeyTree(HKEY_CURRENT_USER, key);
  {
    win::RegistryKey k = win::RegistryKey::Create(HKEY_CURRENT_USER, key);
    ASSERT_TRUE(k);
    const std::wstring odd = L"Jos\u00E9 \u00A5", plain = L"山田";
    ASSERT_EQ(RegSetValueExW(k.Get(), L"odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(odd.c_str()),
                             static_cast<DWORD>((odd.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k.Get(), L"plain", 0, REG_SZ, reinterpret_cast<const BYTE*>(plain.c_str()),
                             static_cast<DWORD>((plain.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  win::RegistryKey k = win::RegistryKey::Open(HKEY_CURRENT_USER, key);
  const auto odd = k.Value("odd"), plain = k.Value("plain");
  ASSERT_TRUE(odd && plain);
  EXPECT_FALSE(odd->dataExact);
  EXPECT_EQ(std::string(odd->data.begin(), odd->data.end()), std::string("Jos? ?\0", 7));
  EXPECT_TRUE(plain->dataExact);
  EXPECT_EQ(std::string(plain->data.begin(), plain->data.end()), std::string("山田\0", 5));
  for (DWORD i = 0; i < 2; ++i) {
    const auto value = k.ValueAt(i);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->dataExact, value->name == "plain") << value->name;
  }
  win::DeleteKeyTree(HKEY_CURRENT_USER, key);
}

// The one rule for names, FileNameKey, against the system: every character CP932 holds, ordered
// and compared as the system compares names (CompareStringOrdinal, without regard to case), falls
// into exactly the classes of one key each.
TEST(FileNameKey, FoldsAsTheSystemComparesNames) {
  struct Character {
    std::string cp932;
    std::wstring wide;
  };
  std::vector<Character> all;
  auto add = [&](std::string bytes) {
    wchar_t wide[4];
    const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 4);
    if (n > 0) all.push_back({std::move(bytes), std::wstring(wide, n)});
  };
  for (int c = 0x20; c < 0x100; ++c)
    if (!text::IsLeadByte(static_cast<unsigned char>(c))) add(std::string(1, static_cast<char>(c)));
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    if (text::IsLeadByte(static_cast<unsigned char>(lead)))
      for (int trail = 0x40; trail <= 0xFC; ++trail)
        if (trail != 0x7F) add({static_cast<char>(lead), static_cast<char>(trail)});
  ASSERT_GT(all.size(), 7000u);
  auto compare = [](const Character& a, const Character& b) {
    return CompareStringOrdinal(a.wide.data(), static_cast<int>(a.wide.size()), b.wide.data(), static_cast<int>(b.wide.size()),
                                TRUE);
  };
  std::stable_sort(all.begin(), all.end(), [&](const Character& a, const Character& b) { return compare(a, b) == CSTR_LESS_THAN; });
  std::map<std::string, std::size_t> classOfKey;  // the system's class each key stands for
  std::size_t systemClass = 0, folded = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i > 0 && compare(all[i - 1], all[i]) != CSTR_EQUAL) ++systemClass;
    else if (i > 0) ++folded;
    const auto [at, added] = classOfKey.try_emplace(FileNameKey(all[i].cp932), systemClass);
    EXPECT_EQ(at->second, systemClass) << "the key of " << all[i].cp932 << " is also another's, which the system tells apart";
    if (i > 0 && compare(all[i - 1], all[i]) == CSTR_EQUAL) {
      EXPECT_EQ(FileNameKey(all[i - 1].cp932), FileNameKey(all[i].cp932))
          << all[i - 1].cp932 << " and " << all[i].cp932 << " are one name to the system";
    }
  }
  EXPECT_GT(folded, 450u) << "the system folds letters and twin codes: ASCII, full-width, Greek, Cyrillic, Roman numerals";
}

}  // namespace
