// What a preview of a set or an initialise found: one event for each registry value, file and
// frame kind the operation would touch or leave, in the order the operation meets them. The
// report file ("Tavora_preview.csv") holds these events in the line form of the log.
//
// An event is a fixed English verb phrase that a script can match, then its subject:
//   registry added <key>\<name> = <value>          registry changed <key>\<name> = <old> -> <new>
//   registry unchanged <key>\<name>                registry kept <key>\<name>   (protected, or never set)
//   registry left out <key>\<name>                 registry deleted <key>\<name>
//   registry key deleted <key>
//   file created <path>     file replaced <path>   file identical <path>
//   file left out <path>    file refused <stored path>
//   frame merged <equipment> <kind>                frame kept <equipment>
//   frame file written <path>   frame file deleted <path>   frame file kept <path>
//   frame file unreadable <path>                   frame not carried <equipment>
//   frame unreadable <equipment>
//   table used key|value <old> -> <new>: <n> value(s)   table used key|value <old> (drop): <n> value(s)
//   table key not named <key>   table copy written <path>   table copy kept <path>
//   not previewed <what and why>
// Values of protected items (the work-management password, the random identifier) are never
// shown: their events end at the value's name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class PreviewReport {
 public:
  // `change` is true for an event that would change something.
  void Add(std::string event, bool change);
  // An event about the registry value at `where` (its key's full path and its name). Each value is
  // reported once: a later event about the same value (in any letter case), from a later step that
  // writes it after all, takes the place of the earlier one.
  void AddValue(const std::string& where, std::string event, bool change);
  bool FoundChanges() const { return changes_ > 0; }
  const std::vector<std::string>& Events() const { return events_; }

 private:
  std::vector<std::string> events_;
  std::vector<bool> changing_;  // per event
  std::unordered_map<std::string, std::size_t> valueEvents_;  // the folded `where`, its event's place
  std::size_t changes_ = 0;
};

namespace preview {

// A registry value's data as a short readable text: strings up to their terminator, several
// strings separated by " | ", a DWORD or QWORD in decimal, other data as hex bytes (at most 32,
// then "... (N bytes)").
std::string ValueText(std::uint32_t type, const std::vector<std::uint8_t>& data);

// Whether two values hold the same data: strings compare up to their terminator.
bool SameValue(std::uint32_t typeA, const std::vector<std::uint8_t>& a, std::uint32_t typeB,
               const std::vector<std::uint8_t>& b);

// How many of a value's bytes SameValue compares: a string's up to its terminator, other data all.
std::size_t ComparedLength(std::uint32_t type, const std::vector<std::uint8_t>& data);

// The registry events; `secret` leaves the values out. "registry removed" is not the preview's
// own: the inspector's comparison of two files (mntcheck diff) reports it in the same form.
std::string RegistryAdded(const std::string& where, std::uint32_t type, const std::vector<std::uint8_t>& data,
                          bool secret);
std::string RegistryRemoved(const std::string& where, std::uint32_t type, const std::vector<std::uint8_t>& data,
                            bool secret);
std::string RegistryChanged(const std::string& where, std::uint32_t oldType, const std::vector<std::uint8_t>& oldData,
                            std::uint32_t newType, const std::vector<std::uint8_t>& newData, bool secret);
// The same events from value texts already made (ValueText, or a shortened form of it); `verb`
// is "added" or "removed".
std::string RegistryEventWithText(const char* verb, const std::string& where, const std::string& valueText, bool secret);
std::string RegistryChangedWithText(const std::string& where, const std::string& oldText, const std::string& newText,
                                    bool secret);

// The name of a frame kind flag (frame_kinds), such as "context menu".
const char* FrameKindName(std::uint16_t kind);

}  // namespace preview
