// mntcheck table: checks a conversion table as a set loads it (encoding, every line), and, given
// an environment file of the older standard line, shows where the set would put each of its
// registry values:
//
//   move <old> -> <new>      a mapping moves the value
//   drop <old>               a mapping drops it: the set does not write it
//   keep <old>               no mapping names it: it is set under its own path
//   unused key|value <old> -> <new>, unused key|value <old> (drop)   a mapping no value used
//
// A value whose place lies outside the groups the set writes ends in "(not set: no group)".
#pragma once

#include <string>

#include "mnt_diff.h"

enum TableResult { kTableSound = 0, kTableNotSound = 1, kTableTrouble = 2 };

// Checks the table at `table`; with `file`, also moves that file's registry values through it.
// kTableTrouble when the file cannot be read.
TableResult CheckConversionTableFile(const std::string& table, const std::string* file, const OutputLine& out);
