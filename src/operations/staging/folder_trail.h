// The folders a run's prepare phase makes for the files it stages beside their destinations:
// when the run is refused before it changes anything, they are taken away again with the staged
// files, so that a refused run leaves no trace.
#pragma once

#include <string>
#include <vector>

class FolderTrail {
 public:
  FolderTrail() = default;
  FolderTrail(const FolderTrail&) = delete;
  FolderTrail& operator=(const FolderTrail&) = delete;

  // Makes `folder` with every missing level, noting the levels it made; false when it cannot.
  bool Make(const std::string& folder);
  // Removes the folders made, deepest first, each only when it is empty; forgets them.
  void RemoveMade();
  // The run goes on: the folders stay where they are.
  void Keep() { made_.clear(); }

 private:
  std::vector<std::string> made_;  // from the top down, in the order they were made
};
