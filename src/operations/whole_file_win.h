// Replacing a file whole, or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Puts `bytes` in place as the file `target` in one step: they are written beside it under a
// staging name (noted in the staging record before that file exists, so that the next run
// removes what a killed run leaves), flushed to the disk, and the staged file is moved over the
// target. A run killed at any moment leaves the old file or the new one. False, with the target
// as it was and nothing left beside it, when any of that fails: a full disk, a target that is
// read-only, a folder, or held open by another program. The target's folder is made when missing.
bool ReplaceFileWhole(const std::string& target, std::span<const std::uint8_t> bytes);
