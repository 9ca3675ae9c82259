// What the wizard tells of the snapshot the next undo would set back, before it is set back.
#pragma once

#include <cstddef>
#include <string>

struct UndoSnapshotSummary {
  std::string name;       // the snapshot's name ("YYYYMMDD-hhmmss-NN"): when it was taken
  std::string operation;  // what it was taken before: "restore" or "init"
  std::string source;     // the file that operation read; empty when the record names none
  // False when the record or the registry data cannot be read: an undo would refuse the snapshot.
  bool readable = false;
  std::size_t registryValues = 0;  // values of the version key it holds
  std::size_t files = 0;           // files it puts back, the frame and password files among them
  std::size_t removed = 0;         // files the operation created, which an undo removes
};
