// Replacing a file whole, or not at all: the new bytes are staged beside the target first, and
// moved over it in one step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class FolderTrail;

// Writes `bytes` beside `target` under a staging name (noted in the staging record before that
// file exists, so that the next run removes what a killed run leaves) and flushes them to the
// disk; `staged` receives the name. The target's folder is made when missing (noted in `folders`
// when given). False, with nothing left beside the target, when any of that fails: a full disk,
// a folder that cannot be made, or a target that could not be replaced anyway (read-only, a
// folder).
bool StageWholeFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& staged,
                    FolderTrail* folders = nullptr);

// Moves a file staged by StageWholeFile over `target`. A run killed at any moment leaves the old
// file or the new one. False, with the target as it was and the staged file removed, when the
// move fails (the target is held open by another program, or has become read-only since).
bool PutStagedFileInPlace(const std::string& staged, const std::string& target);

// Both: puts `bytes` in place as the file `target` in one step.
bool ReplaceFileWhole(const std::string& target, std::span<const std::uint8_t> bytes);
