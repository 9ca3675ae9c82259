// The product library's restore object for environment files of the older standard product
// line: it moves the file's registry records through the conversion table to the current
// product's item paths (which the manager then sets as it sets those of a current file), and it
// carries the conversion context that the equipment updates and the file-outline converters
// receive.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "planox_equipment.h"
#include "productlibs/cnv_zentor_tavora.h"
#include "productlibs/registry_section.h"

class BFL_CTavoraRestoreZentor {
 public:
  enum ATTRDISP_TYPE { ATTRDISP_NONE = 0, ATTRDISP_SET = 1, ATTRDISP_VERSION_SHIFT = 2 };

  // The table must outlive the object; the source version and the mode are recorded in it.
  BFL_CTavoraRestoreZentor(const std::string& sourceVersion, BCN_CCnvZentorTavora& table, int attrDisp);
  BFL_CTavoraRestoreZentor(const BFL_CTavoraRestoreZentor&) = delete;
  BFL_CTavoraRestoreZentor& operator=(const BFL_CTavoraRestoreZentor&) = delete;

  // The file's registry records moved to where the table sends them (dropped values left out);
  // the table counts the mappings it used and notes the keys it did not name.
  std::vector<RegistryKeyRecord> ConvertRecords(const std::vector<RegistryKeyRecord>& records);

  // What the equipment updates and the file-outline converters receive.
  PLANOX_CONVERSION_CONTEXT* ConversionContext() { return &context_; }

 private:
  std::string sourceVersion_;
  BCN_CCnvZentorTavora& table_;
  ConversionLookup lookup_;  // over table_, whose mappings stay as loaded while this object lives
  PLANOX_CONVERSION_CONTEXT context_{};
};
