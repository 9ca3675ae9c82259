// What the conversion library decides about a file being set.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "productlibs/file_cnv_info.h"

// True when the file's extension is one of the product's own standard files that other steps of
// a set take care of: frame files (".FRM") and password files (".PWD"), in any case.
bool bcnvIsCnvExt(const std::string& name);

// True when the file starts with a valid standard head of this product (any file kind).
bool bcnvIsStd(const std::string& path);
// The same for the first bytes of a file's content (a shorter prefix has no head).
bool bcnvIsStdPrefix(std::span<const std::uint8_t> prefix);

// The outline of a file of an older format: whether a converter must turn it into the current
// format. Files of the current format need none.
class BFL_CFileOutline {
 public:
  using Converter = std::function<bool(BFL_CFileCnvInfo&, void* context)>;
  bool HasConverter() const { return static_cast<bool>(converter_); }
  bool Convert(BFL_CFileCnvInfo& record, void* context) const { return converter_(record, context); }

 private:
  friend int bflGetFileOutlineZentor(const BFL_CFileCnvInfo&, BFL_CFileOutline&);
  Converter converter_;
};

// Fills the outline of the record's temporary file; non-zero on success.
int bflGetFileOutlineZentor(const BFL_CFileCnvInfo& record, BFL_CFileOutline& outline);
