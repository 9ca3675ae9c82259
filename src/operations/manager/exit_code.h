// The code a run of Tavora.exe ends with, for scripts that run it unattended. Each value is
// documented in docs/administration.md; a run keeps the first code other than success that it
// records.
#pragma once

enum class ExitCode : int {
  kSuccess = 0,
  kNothingDone = 1,              // No at a confirmation, Cancel, or nothing to do
  kUsageError = 2,               // unknown key or value on the command line
  kNotInstalled = 3,             // the product or the version asked for is not installed
  kProductRunning = 4,           // the product is running
  kDefinitionUnreadable = 5,     // the definition file cannot be found or read
  kEnvironmentFileUnusable = 6,  // the environment file is missing, damaged or of another product
  kStepFailed = 7,               // a step of the operation failed (see the log)
  kSnapshotFailed = 8,           // the undo snapshot could not be written; nothing was changed
  kPreviewFoundChanges = 9,      // a preview found that the set would change something
  kAlreadyRunning = 10,          // another run of Tavora for the same user is under way; nothing was changed
  kLogUnwritable = 11,           // /quiet: the log could not be written (in place of success only)
  kNameNotRepresentable = 12,    // a folder of the system, the user's name or an argument that CP932
                                 // cannot hold exactly: refused before anything was read or changed
};
