#include "productlibs/preview_report.h"

#include <cstdio>

#include "core/text.h"

void PreviewReport::Add(std::string event, bool change) {
  events_.push_back(std::move(event));
  changing_.push_back(change);
  if (change) ++changes_;
}

void PreviewReport::AddValue(const std::string& where, std::string event, bool change) {
  const auto [at, added] = valueEvents_.try_emplace(text::ToLower(where), events_.size());
  if (added) {
    Add(std::move(event), change);
    return;
  }
  const std::size_t place = at->second;
  if (changing_[place]) --changes_;
  events_[place] = std::move(event);
  changing_[place] = change;
  if (change) ++changes_;
}

namespace preview {
namespace {

// Registry value types (the numbers of the Windows registry).
constexpr std::uint32_t kString = 1, kExpandString = 2, kDword = 4, kMultiString = 7, kQword = 11;

std::string UpToTerminator(const std::vector<std::uint8_t>& data, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < data.size() && data[i] != 0; ++i) out += static_cast<char>(data[i]);
  return out;
}

std::string Hex(const std::vector<std::uint8_t>& data) {
  constexpr std::size_t kShown = 32;
  std::string out;
  char byte[4];
  for (std::size_t i = 0; i < data.size() && i < kShown; ++i) {
    std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
    out += byte;
  }
  if (data.size() > kShown) out += "... (" + std::to_string(data.size()) + " bytes)";
  return out;
}

bool IsString(std::uint32_t type) { return type == kString || type == kExpandString; }

}  // namespace

std::string ValueText(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  if (IsString(type)) return "\"" + UpToTerminator(data) + "\"";
  if (type == kMultiString) {
    std::string out;
    for (std::size_t at = 0; at < data.size() && data[at] != 0;) {
      const std::string one = UpToTerminator(data, at);
      out += (out.empty() ? "\"" : " | \"") + one + "\"";
      at += one.size() + 1;
    }
    return out;
  }
  if ((type == kDword && data.size() == 4) || (type == kQword && data.size() == 8)) {
    std::uint64_t number = 0;
    for (std::size_t i = data.size(); i-- > 0;) number = number << 8 | data[i];
    return std::to_string(number);
  }
  return Hex(data);
}

std::size_t ComparedLength(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  if (!IsString(type)) return data.size();
  std::size_t n = 0;
  while (n < data.size() && data[n] != 0) ++n;
  return n;
}

bool SameValue(std::uint32_t typeA, const std::vector<std::uint8_t>& a, std::uint32_t typeB,
               const std::vector<std::uint8_t>& b) {
  if (typeA != typeB) return false;
  if (IsString(typeA)) return UpToTerminator(a) == UpToTerminator(b);
  return a == b;
}

std::string RegistryEventWithText(const char* verb, const std::string& where, const std::string& valueText, bool secret) {
  std::string event = std::string("registry ") + verb + " " + where;
  if (!secret) event += " = " + valueText;
  return event;
}

std::string RegistryChangedWithText(const std::string& where, const std::string& oldText, const std::string& newText,
                                    bool secret) {
  std::string event = "registry changed " + where;
  if (!secret) event += " = " + oldText + " -> " + newText;
  return event;
}

namespace {

std::string RegistryEvent(const char* verb, const std::string& where, std::uint32_t type,
                          const std::vector<std::uint8_t>& data, bool secret) {
  return RegistryEventWithText(verb, where, secret ? std::string() : ValueText(type, data), secret);
}

}  // namespace

std::string RegistryAdded(const std::string& where, std::uint32_t type, const std::vector<std::uint8_t>& data,
                          bool secret) {
  return RegistryEvent("added", where, type, data, secret);
}

std::string RegistryRemoved(const std::string& where, std::uint32_t type, const std::vector<std::uint8_t>& data,
                            bool secret) {
  return RegistryEvent("removed", where, type, data, secret);
}

std::string RegistryChanged(const std::string& where, std::uint32_t oldType, const std::vector<std::uint8_t>& oldData,
                            std::uint32_t newType, const std::vector<std::uint8_t>& newData, bool secret) {
  if (secret) return RegistryChangedWithText(where, {}, {}, true);
  return RegistryChangedWithText(where, ValueText(oldType, oldData), ValueText(newType, newData), false);
}

const char* FrameKindName(std::uint16_t kind) {
  switch (kind) {
    case 1: return "context menu";
    case 2: return "toolbars";
    case 4: return "shortcut keys";
    case 8: return "toolbar positions";
    default: return "frame data";
  }
}

}  // namespace preview
