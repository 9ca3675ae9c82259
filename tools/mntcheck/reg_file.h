// A registry section written as a .reg file that the system's registry editor imports (and
// "reg import"): UTF-16 with its byte-order mark, "Windows Registry Editor Version 5.00", one
// [HKEY_CURRENT_USER\...] block per key, every value type:
//
//   "name"="text"               a string of one terminated text (as the set writes it)
//   "name"=dword:0000002a       a DWORD of four bytes
//   "name"=hex:..               binary data
//   "name"=hex(N):..            any other type N (in hexadecimal): strings that are no plain text,
//                               expandable strings and string lists as UTF-16 with their
//                               terminators, QWORDs, DWORDs of another length, ...
//   @=...                       the value without a name
//
// The file is read by a tool that writes into the registry of whoever imports it, so what comes
// from the environment file is checked first: keys lie below the maker's key "Software\VEVUDAZ"
// of HKEY_CURRENT_USER (the product's version keys are there), and no key or name holds a
// control character or anything that could end its line or its brackets.
#pragma once

#include <string>
#include <vector>

#include "core/byte_io.h"
#include "productlibs/registry_section.h"

class RegFileWriter {
 public:
  // Writes the byte-order mark and the first line.
  explicit RegFileWriter(ByteSink& out);

  // Starts the block of `appKeyPath` + `relativePath` ("" for the version key itself). False,
  // with `error`, for a key that may not be written.
  bool Key(const std::string& appKeyPath, const std::string& relativePath, std::string& error);
  // One value of the current key. False, with `error`, for a name that cannot be written or a
  // text that is no CP932.
  bool Value(const RegistryValueRecord& value, std::string& error);
  // A comment line ("; " and the text, CP932 without line breaks of its own).
  void Comment(const std::string& cp932);
  // Ends the last block.
  void Finish();

 private:
  void Line(const std::u16string& line);

  ByteSink& out_;
};

// The root below HKEY_CURRENT_USER that a .reg file may write to.
constexpr const char* kRegFileRoot = "Software\\VEVUDAZ\\";
