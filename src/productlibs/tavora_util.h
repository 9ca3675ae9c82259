// Helpers of the product library for this program.
#pragma once

#include <string>

class BFL_CTavoraUtil {
 public:
  // Prefix of the product's version keys below HKEY_CURRENT_USER, ending with a backslash.
  static std::string GetAppKey() { return "Software\\VEVUDAZ\\PLANOX_T\\"; }
};
