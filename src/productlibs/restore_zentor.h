// The product library's registry restore for environment files of the older standard product
// line: the file's registry data is moved through the conversion table to the current product's
// item paths, then set group by group below the selected version's key as the current format's
// restore sets it (selection, force items and their handlers, log lines).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "planox_equipment.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/force_operate.h"
#include "productlibs/registry_section.h"

class TavoraLogFile;

class BFL_CTavoraRestoreZentor {
 public:
  enum ATTRDISP_TYPE { ATTRDISP_NONE = 0, ATTRDISP_SET = 1, ATTRDISP_VERSION_SHIFT = 2 };

  // The table must outlive the object; the source version and the mode are recorded in it.
  BFL_CTavoraRestoreZentor(const std::string& appKeyPath, const std::string& sourceVersion, const std::string& envFile,
                           const std::vector<BFL_TAVORA_ForceOperate>& forceOperations, std::uint32_t selection,
                           BCN_CCnvZentorTavora& table, int attrDisp, TavoraLogFile* log);
  BFL_CTavoraRestoreZentor(const BFL_CTavoraRestoreZentor&) = delete;
  BFL_CTavoraRestoreZentor& operator=(const BFL_CTavoraRestoreZentor&) = delete;

  // Sets the group (a subkey of the version key, such as "System") from the converted registry
  // data; false when the file's registry section cannot be read whole or a chosen value cannot be
  // written. The section is read and converted once, by the first call.
  bool Restore(const std::string& group);

  // What the equipment updates and the file-outline converters receive.
  PLANOX_CONVERSION_CONTEXT* ConversionContext() { return &context_; }
  int AttributeDisplay() const { return context_.attributeDisplayMode; }

 private:
  bool LoadRecords();

  std::string appKeyPath_, sourceVersion_, envFile_;
  std::vector<BFL_TAVORA_ForceOperate> forceOperations_;
  std::uint32_t selection_;
  BCN_CCnvZentorTavora& table_;
  ConversionLookup lookup_;  // over table_, whose mappings stay as loaded while this object lives
  TavoraLogFile* log_;
  PLANOX_CONVERSION_CONTEXT context_{};
  bool loaded_ = false;
  std::vector<RegistryKeyRecord> records_;  // converted
};
