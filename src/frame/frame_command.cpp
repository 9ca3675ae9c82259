#include "frame/frame_command.h"

#include "core/archive.h"
#include "core/text.h"

int CommandPresentation::NumberCount() const {
  switch (kind) {
    case 3: case 5: case 6: case 9: case 10: return 3;
    case 7: return 1;
    default: return 0;
  }
}

void CommandPresentation::Write(ArchiveWriter& out) const {
  out.WriteU32(kind);
  if (HasValue()) {
    out.WriteU32(valueKind);
    if (valueKind == 2) out.WriteString(valueText); else out.WriteU32(valueNumber);
  }
  for (int i = 0; i < NumberCount(); ++i) out.WriteU32(numbers[static_cast<std::size_t>(i)]);
}

CommandPresentation CommandPresentation::Read(ArchiveReader& in) {
  CommandPresentation p;
  p.kind = in.ReadU32();
  if (p.HasValue()) {
    p.valueKind = in.ReadU32();
    if (p.valueKind == 2) p.valueText = in.ReadString(); else p.valueNumber = in.ReadU32();
    p.runtimeBitmap = 0;
  }
  for (int i = 0; i < p.NumberCount(); ++i) p.numbers[static_cast<std::size_t>(i)] = in.ReadU32();
  return p;
}

std::string FrameCommand::StoredSortText() const { return marker ? std::string(1, marker) + sortText : sortText; }

void FrameCommand::SetStoredSortText(const std::string& stored) {
  if (!stored.empty() && (stored[0] == '#' || stored[0] == '$' || stored[0] == '@')) {
    marker = stored[0];
    sortText = stored.substr(1);
  } else {
    marker = 0;
    sortText = stored;
  }
}

FrameCommand MakeBuiltInCommand() {
  FrameCommand c;
  c.id = kBuiltInCommandId;
  c.firstText = "ﾍﾟｰｼﾞ変更";
  c.secondText = "ﾍﾟｰｼﾞ変更";
  c.firstPresentation.kind = 5;
  c.firstPresentation.numbers = {0x40200043, 100, 5};
  c.secondPresentation.kind = 9;
  c.secondPresentation.valueKind = 1;
  c.secondPresentation.valueNumber = 1;
  c.secondPresentation.numbers = {0x40200401, 100, 5};
  c.pairs.Add({0, 1130});
  c.pairs.Add({0, 1129});
  return c;
}

int CompareCommandEntries(const FrameCommandEntry& a, const FrameCommandEntry& b) {
  // Character by character as CP932 texts, as the product's multi-byte compare orders them.
  if (const int c = text::Compare(a.command.sortText, b.command.sortText); c != 0) return c;
  return a.command.id < b.command.id ? -1 : a.command.id > b.command.id ? 1 : 0;
}

int CompareCategories(const FrameCategory& a, const FrameCategory& b) { return a.id < b.id ? -1 : a.id > b.id ? 1 : 0; }
