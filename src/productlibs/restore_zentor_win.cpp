#include "productlibs/restore_zentor.h"

#include <exception>

#include "core/text.h"
#include "productlibs/registry_restore.h"
#include "productlibs/tavora_util.h"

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

BFL_CTavoraRestoreZentor::BFL_CTavoraRestoreZentor(const std::string& appKeyPath, const std::string& sourceVersion,
                                                   const std::string& envFile,
                                                   const std::vector<BFL_TAVORA_ForceOperate>& forceOperations,
                                                   std::uint32_t selection, BCN_CCnvZentorTavora& table, int attrDisp,
                                                   TavoraLogFile* log)
    : appKeyPath_(appKeyPath),
      sourceVersion_(sourceVersion),
      envFile_(envFile),
      forceOperations_(forceOperations),
      selection_(selection),
      table_(table),
      lookup_(table.Table()),
      log_(log) {
  table_.Table().sourceVersion = RecordableVersion(sourceVersion_);
  table_.Table().attributeDisplayMode = attrDisp;
  context_.size = sizeof context_;
  context_.attributeDisplayMode = static_cast<DWORD>(attrDisp);
  context_.sourceVersion = sourceVersion_.c_str();
  context_.ConvertAttribute = ConvertAttribute;
  context_.programData = &lookup_;
}

bool BFL_CTavoraRestoreZentor::LoadRecords() {
  if (loaded_) return true;
  std::vector<RegistryKeyRecord> raw;
  if (!ReadRegistryRestoreRecords(envFile_, raw)) {
    BFL_CTavoraUtil::LogOutput(log_, "ﾚｼﾞｽﾄﾘﾃﾞｰﾀ読込みｴﾗｰ " + envFile_);
    return false;
  }
  records_ = ConvertRegistryRecords(lookup_, raw);
  loaded_ = true;
  return true;
}

bool BFL_CTavoraRestoreZentor::Restore(const std::string& group) {
  const std::string key = text::Format("%s\\%s", appKeyPath_.c_str(), group.c_str());
  const std::string prefix = text::Format("\\%s\\", group.c_str());
  std::vector<BFL_TAVORA_ForceOperate> list;
  int filter = 0;
  if (!forceOperations_.empty()) filter = FilterForceItemsByPrefix(forceOperations_, prefix, list);
  else if (selection_ == 0) return true;  // nothing chosen for the group
  try {
    if (!LoadRecords()) return false;
    return RestoreRegistryRecords(key, records_, list, selection_, filter, log_) != 0;
  } catch (const std::exception&) {
    return false;  // out of memory half way: the caller reports the failed step
  }
}
