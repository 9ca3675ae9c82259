// The product's 64-byte standard file head.
//
//   0   8   product code, NUL-terminated (at most 7 characters)
//   8   2   file kind (7 frame file; 8 password file; 17 definition, environment information and
//           initialisation files)
//   10  2   flag given to bfileSetHead
//   12  4   head size, 64
//   16  48  version (BCM_CVersion)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "productlibs/version.h"

constexpr std::uint16_t kFileKindFrame = 7;
constexpr std::uint16_t kFileKindPassword = 8;
constexpr std::uint16_t kFileKindEnvironment = 17;

// The product code this library writes into a head it initialises.
constexpr const char* kProductCode = "PLANOX";
// The product code of the older standard product line's files.
constexpr const char* kStandardLineProductCode = "PLXSTD";

struct BFL_StdHead {
  std::array<std::uint8_t, 64> bytes{};

  std::string ProductCode() const;
  void SetProductCode(std::string_view code);
  std::uint16_t FileKind() const;
  BCM_CVersion Version() const { return BCM_CVersion::Load(bytes.data() + 16); }
  void SetVersion(const BCM_CVersion& v) { v.Store(bytes.data() + 16); }
};

// Initialises a head for the file kind: the product's code, the kind, the flag, version 0.
void bfileSetHead(BFL_StdHead& head, std::uint16_t kind, std::uint16_t flag);

// Non-zero when the head is one this product writes ("PLANOX" or "PLXMNT") for that file kind
// and records the head size it was made with.
int bfileCheckHead(const BFL_StdHead& head, std::uint16_t kind, int = 0, const void* = nullptr, const void* = nullptr,
                   int = 0);

// Reads the first 64 bytes of a file into `head`; non-zero on success (Windows and native builds).
int bfileGetStdHeader(const std::string& path, const void* none, BFL_StdHead& head, int);
