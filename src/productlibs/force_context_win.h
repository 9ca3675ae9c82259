// The record a force handler receives from the registry restore. The fields keep the order of
// the product library's record; handle and addresses are pointer-sized.
#pragma once

#include <windows.h>

#include "productlibs/force_operate.h"

struct BFL_TAVORA_ForceContext {
  HKEY key = nullptr;                // the open key that holds the value
  const char* valueName = nullptr;   // the value's name (CP932)
  const void* reserved = nullptr;    // not read by the handlers
  DWORD type = REG_NONE;             // the file's value type
  const char* fileValue = nullptr;   // the file's value as zero-terminated CP932 text
  DWORD size = 0;                    // the file's data size in bytes
};
