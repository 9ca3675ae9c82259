// The run's choices held by the manager. Portable, so that the command line and the rules that
// only look at these fields are tested natively; TavoraManage adds the operations.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "operations/manager/exit_code.h"
#include "productlibs/force_operate.h"

constexpr int kEquipmentCount = 15;

// Data kinds of a set or save (bits).
enum DataKind : std::uint32_t {
  kDataFrame = 1,
  kDataPassword = 2,
  kDataRegistry = 4,
  kDataFiles = 8,
};

// The step of the progress that sets or saves a data kind.
constexpr ProgressStep ProgressStepOfKind(std::uint32_t kind) {
  switch (kind) {
    case kDataFrame: return ProgressStep::Frame;
    case kDataPassword: return ProgressStep::Password;
    case kDataRegistry: return ProgressStep::Registry;
    case kDataFiles: return ProgressStep::FileData;
    default: return ProgressStep::None;
  }
}

// What to set of an equipment's registry data.
enum RegistrySelection : std::uint32_t {
  kRegistryNothing = 0,
  kRegistryListed = 1,
  kRegistryWhole = 2,
};

enum RunMode : std::int32_t { kModeNone = 0, kModeInitialize = 1, kModeSave = 2, kModeRestore = 3, kModeUndo = 4 };

struct ProductVersionKey {
  std::string code;        // such as "6.00"
  std::string appKeyPath;  // full key path of that version below HKEY_CURRENT_USER
  std::uint32_t missing = 0;
};

class CSysPropertySheet;

struct ManageState {
  std::array<bool, kEquipmentCount> selectedEquipments{};
  std::int32_t mode = kModeNone;
  ProductVersionKey version;
  std::vector<std::pair<std::string, std::string>> products;  // (code, display name); the last is current
  std::string environmentFile;
  std::uint32_t restoreKinds = 0;
  std::uint32_t skipSaveKinds = 0;
  std::string productExe;
  bool commandLine = false;
  bool checkRunning = false;
  bool versionShift = false;
  std::vector<std::string> equipmentPrograms;
  std::vector<std::string> equipmentCommonFrame;
  std::string caption;
  std::string fromFileText;
  CSysPropertySheet* sheet = nullptr;
  std::array<std::uint16_t, kEquipmentCount> frameSelections{};
  std::array<std::uint32_t, kEquipmentCount> registrySelections{};
  std::array<std::vector<std::string>, kEquipmentCount> registryItemLists;
  std::vector<BFL_TAVORA_ForceOperate> forceOperations;  // registry items of equipment 1 set in every case
  std::string initFile;
  bool versionMissing = false;
  std::string fileVersionText;
  bool zentorRestore = false;
  bool editionE = false;
  bool preview = false;           // /preview: report what a set or an initialise would change
  bool quiet = false;             // /quiet: no window at all; every message goes to the log
  bool logUnwritable = false;     // a message of a quiet run could not be written into the log
  bool operationStarted = false;  // an operation (or its preview) has begun its work
  ExitCode exitCode = ExitCode::kSuccess;

  // The selected version's code as a command line names it: "6.00", "6.00e" for the E edition.
  std::string SelectedVersionCode() const { return version.code + (editionE ? "e" : ""); }

  // Records why the run ends; the first code other than success stays.
  void RecordExit(ExitCode code) {
    if (exitCode == ExitCode::kSuccess) exitCode = code;
  }
  // The code the run ends with. A quiet run whose log could not be written says so only when it
  // would otherwise have ended with success: any other code tells what the run did, which
  // matters more than where it could not say why.
  ExitCode RunExitCode() const {
    return exitCode == ExitCode::kSuccess && logUnwritable ? ExitCode::kLogUnwritable : exitCode;
  }
};

// Display name of a version code: the name of the first product of that code (true), else
// "<last product's name> ﾊﾞｰｼﾞｮﾝ <code>" (false).
bool ProductNameOf(const ManageState& state, const std::string& code, std::string& name);

// The product list of string 104: fields taken in pairs, a pair only when both commas are there.
std::vector<std::pair<std::string, std::string>> ParseProductList(const std::string& text);
