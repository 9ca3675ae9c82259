#include "productlibs/restore_zentor.h"

namespace {

BOOL WINAPI ConvertAttribute(const PLANOX_CONVERSION_CONTEXT* context, DWORD oldCode, DWORD* newCode) {
  if (!context || !context->programData || !newCode) return FALSE;
  const auto* lookup = static_cast<const ConversionLookup*>(context->programData);
  const std::optional<std::uint32_t> code = lookup->Attribute(oldCode);
  if (!code) return FALSE;
  *newCode = *code;
  return TRUE;
}

// The source version comes from the file: kept in the saved table only as a short plain text.
std::string RecordableVersion(const std::string& version) {
  std::string out = version.substr(0, 64);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace

BFL_CTavoraRestoreZentor::BFL_CTavoraRestoreZentor(const std::string& sourceVersion, BCN_CCnvZentorTavora& table,
                                                   int attrDisp)
    : sourceVersion_(sourceVersion), table_(table), lookup_(table.Table()) {
  table_.Table().sourceVersion = RecordableVersion(sourceVersion_);
  table_.Table().attributeDisplayMode = attrDisp;
  context_.size = sizeof context_;
  context_.attributeDisplayMode = static_cast<DWORD>(attrDisp);
  context_.sourceVersion = sourceVersion_.c_str();
  context_.ConvertAttribute = ConvertAttribute;
  context_.programData = &lookup_;
}

std::vector<RegistryKeyRecord> BFL_CTavoraRestoreZentor::ConvertRecords(const std::vector<RegistryKeyRecord>& records) {
  return ConvertRegistryRecords(lookup_, records);
}
