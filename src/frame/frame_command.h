// Command and category definitions of one application's frame data.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/toolbar_records.h"
#include "productlibs/bli_caear.h"

class ArchiveReader;
class ArchiveWriter;

// How a command presents itself. Kinds 2, 7 and 9 carry a value (a string when the value kind is
// 2, a number otherwise); kinds 3, 5, 6 and 10 carry three numbers, kind 7 one, kind 9 three.
struct CommandPresentation {
  std::uint32_t kind = 0;
  std::uint32_t valueKind = 0;
  std::string valueText;       // when valueKind is 2
  std::uint32_t valueNumber = 0;  // otherwise
  std::array<std::uint32_t, 3> numbers{};
  // A bitmap the CAD product loads at run time; never stored, never set here.
  std::uintptr_t runtimeBitmap = 0;

  bool HasValue() const { return kind == 2 || kind == 7 || kind == 9; }
  // How many of `numbers` the kind stores.
  int NumberCount() const;
  void Write(ArchiveWriter& out) const;
  static CommandPresentation Read(ArchiveReader& in);
  bool operator==(const CommandPresentation& o) const {
    return kind == o.kind && valueKind == o.valueKind && valueText == o.valueText &&
           valueNumber == o.valueNumber && numbers == o.numbers;
  }
};

struct FrameCommand {
  std::uint32_t id = 0;  // low 8 bits never 0
  std::string firstText;
  std::string secondText;
  std::string sortText;  // without its marker
  char marker = 0;       // 0, '#', '$' or '@'
  CommandPresentation firstPresentation;
  CommandPresentation secondPresentation;
  bliCAEAR<FramePair> pairs;

  // The stored sort text: the marker first, when there is one.
  std::string StoredSortText() const;
  // Splits a stored sort text into marker and sort text.
  void SetStoredSortText(const std::string& stored);
};

// An element of the command list. The display string is made empty here and never stored.
struct FrameCommandEntry {
  std::string display;
  FrameCommand command;
};

struct FrameCategory {
  std::string display;
  std::uint32_t id = 0;  // low 8 bits 0
  std::uint32_t reserved = 0;
  std::string text;
};

// The built-in page-change command, present in every frame data that has read commands.
constexpr std::uint32_t kBuiltInCommandId = 33023;
FrameCommand MakeBuiltInCommand();

// Orders of the command list (sort text byte-wise, then id) and the category list (id).
int CompareCommandEntries(const FrameCommandEntry& a, const FrameCommandEntry& b);
int CompareCategories(const FrameCategory& a, const FrameCategory& b);
