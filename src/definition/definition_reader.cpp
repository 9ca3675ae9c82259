// Reading a definition file into the model.
//
//   0   64  the product's standard file head (not examined)
//   64  ... records: type u16, indent u16, length u16, flags u16, then `length` payload bytes
//
// Record types by their low four bits: 1 application (u16 number, u16 flags), 2 group (name),
// 4 file item and 5 registry item (text; the item kind is the whole type). 0x8000 is a filler
// and 0xFFFF ends the file. Texts end at their first zero byte.
//
// What the writer never produces is read as follows:
// - a text is kept to its first 255 bytes (cut back to a whole character); the rest of its
//   payload is skipped;
// - an application payload is read from its first 4 bytes, missing bytes counting as zero and
//   further bytes skipped;
// - a group whose indent rises by more than one, or that starts above 0 after an application
//   record, goes under the latest group of a lower indent, or to the top level when there is none.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/errors.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "definition/definition_data.h"

namespace {

constexpr std::size_t kHeadSize = 64;
constexpr std::uint16_t kRecordFiller = 0x8000;
constexpr std::uint16_t kRecordEnd = 0xFFFF;
constexpr std::uint16_t kRecordApplication = 1;
constexpr std::uint16_t kRecordGroup = 2;
constexpr std::size_t kTextBufferSize = 256;  // a text holds at most 255 bytes before its zero

// Application flag bits.
constexpr std::uint16_t kAppFrameGroup = 1 << 0;
constexpr std::uint16_t kAppFrameToolBar = 1 << 1;
constexpr std::uint16_t kAppFrameShortCut = 1 << 2;
constexpr std::uint16_t kAppFrameRightClick = 1 << 3;
constexpr std::uint16_t kAppFrameToolBarPos = 1 << 4;
constexpr std::uint16_t kAppFrameDataHide = 1 << 5;
constexpr std::uint16_t kAppPassword = 1 << 6;
constexpr std::uint16_t kAppJointBase = 1 << 7;

// Group flag bits.
constexpr std::uint16_t kGroupDefault = 1 << 0;
constexpr std::uint16_t kGroupForce = 1 << 1;

struct RecordHeader {
  std::uint16_t type;
  std::uint16_t indent;
  std::uint16_t length;
  std::uint16_t flags;
};

RecordHeader ReadHeader(ByteReader& in) {
  RecordHeader h;
  h.type = in.U16();
  h.indent = in.U16();
  h.length = in.U16();
  h.flags = in.U16();
  return h;
}

// The payload as a text: up to its first zero byte, at most 255 bytes, never ending inside a
// double-byte character.
std::string PayloadText(std::span<const std::uint8_t> payload) {
  std::size_t limit = std::min(payload.size(), kTextBufferSize - 1);
  std::size_t end = 0;
  while (end < limit && payload[end] != 0) ++end;
  std::string textValue(reinterpret_cast<const char*>(payload.data()), end);
  if (end == limit && end < payload.size() && payload[end] != 0) {
    // Cut short: drop a lead byte whose trail byte fell beyond the limit.
    std::size_t whole = 0;
    while (whole < textValue.size()) {
      std::size_t n = text::CharLength(textValue, whole);
      if (whole + n == textValue.size() && n == 1 && text::IsLeadByte(static_cast<unsigned char>(textValue[whole])))
        break;
      whole += n;
    }
    textValue.resize(whole);
  }
  return textValue;
}

// The open groups of the current path, shallowest first: each with its indent, and every indent
// above the one before it. Normally the indents are 0, 1, 2...; after a jump there is a gap.
class LevelStack {
 public:
  void Clear() { levels_.clear(); }
  // Records a group at `indent` and returns the name of the group it goes under, or null for
  // the top level.
  const std::string* Enter(std::uint16_t indent, const std::string& name) {
    while (!levels_.empty() && levels_.back().indent >= indent) levels_.pop_back();
    levels_.push_back(Level{indent, name});
    return levels_.size() >= 2 ? &levels_[levels_.size() - 2].name : nullptr;
  }

 private:
  struct Level {
    std::uint16_t indent;
    std::string name;
  };
  std::vector<Level> levels_;
};

}  // namespace

bool TavoraDataManage::ReadDefinitionFile(const std::string& path) {
  std::vector<std::uint8_t> data;
  if (!ReadFileBytes(path, data)) return false;
  return ReadDefinitionBytes(data);
}

bool TavoraDataManage::ReadDefinitionBytes(const std::vector<std::uint8_t>& data) {
  try {
    ByteReader in(data);
    in.Skip(kHeadSize);
    std::uint16_t number = 0;
    std::string groupName;
    LevelStack levels;
    for (;;) {
      const RecordHeader h = ReadHeader(in);
      if (h.type == kRecordFiller) continue;
      if (h.type == kRecordEnd) return true;
      std::span<const std::uint8_t> payload = in.Bytes(h.length);
      switch (h.type & 0x0F) {
        case kRecordApplication: {
          std::uint8_t fields[4] = {};
          std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), 4), fields);
          number = bytes::GetU16(fields);
          const std::uint16_t flags = bytes::GetU16(fields + 2);
          AddApp(number);
          SetFrameFlag(number, kFrameKindScreen, flags & kAppFrameGroup);
          SetFrameFlag(number, kFrameKindToolBar, flags & kAppFrameToolBar);
          SetFrameFlag(number, kFrameKindShortCut, flags & kAppFrameShortCut);
          SetFrameFlag(number, kFrameKindRightClick, flags & kAppFrameRightClick);
          SetFrameFlag(number, kFrameKindToolBarPos, flags & kAppFrameToolBarPos);
          SetFrameDataHide(number, flags & kAppFrameDataHide);
          if (number == 1) {
            SetPassword(flags & kAppPassword);
          } else if ((flags & kAppJointBase) && GetJointBaseApp() == 0) {
            // The first equipment that asks to be handled with the basic part gets it.
            SetJointBase(number);
          }
          levels.Clear();
          break;
        }
        case kRecordGroup: {
          groupName = PayloadText(payload);
          const std::string* parent = levels.Enter(h.indent, groupName);
          AddGroup(number, groupName, h.flags & kGroupDefault, h.flags & kGroupForce,
                   parent ? std::optional<std::string_view>(*parent) : std::nullopt);
          break;
        }
        case kItemKindFile:
        case kItemKindRegistry:
          AddItem(number, groupName, h.type, PayloadText(payload), static_cast<FolderType>((h.flags >> 2) & 0xFF));
          break;
        default:
          break;  // a record of no known type is dropped
      }
    }
  } catch (const ArchiveEndOfData&) {
    return false;  // the file ends before its end record
  }
}
