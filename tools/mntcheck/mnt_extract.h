// mntcheck extract: takes files out of an environment information file without setting it.
//
// Each file entry whose stored path matches one of the patterns goes to
// DIR/<folder type>/<stored path> with its modification time. The stored path passes the same
// rules as in a set: one that could leave its folder, or whose target would be too long for the
// file functions, is refused and nothing is written for it. A file that is there already is left
// alone unless `force` is given; a file is written under a temporary name beside its target and
// put in place only once all of it is there, so a damaged entry leaves nothing behind. Below DIR
// no link is followed (output_files.h): an entry whose folder below DIR is a link, or whose
// target is a link, is refused, with or without `force`.
//
// With `frame`, the frame data section becomes DIR/<"Frame Name" of the registry data, or
// frame.FRM>; with `registry`, the registry section becomes DIR/registry.reg (reg_file.h). When
// either is asked for without patterns, no file entries are written.
#pragma once

#include <string>
#include <vector>

#include "mnt_diff.h"

struct ExtractRequest {
  std::string file;    // the environment information file
  std::string folder;  // DIR, in the system's form
  // The definition file's wildcard form ('*', '?'; neither crosses a separator), compared with
  // the stored paths without regard to case; CP932. "/" and "\" are one separator.
  std::vector<std::string> patterns;
  bool force = false;
  bool frame = false;
  bool registry = false;
};

// kExtractPatternUnmatched: all that was asked for is written, but a pattern matched no entry
// (a mistyped pattern must not pass for "nothing to do"); a problem (1) comes before it.
enum ExtractResult { kExtractAllWritten = 0, kExtractIncomplete = 1, kExtractPatternUnmatched = 3 };

// Writes what the request names, reporting each file written ("written <path>"), each thing
// refused or damaged ("problem: ..."), each later entry of a file already met ("duplicate ...")
// and each pattern that matched no entry ("unmatched: ..."), then a "result:" line.
ExtractResult ExtractFromMntFile(const ExtractRequest& request, const OutputLine& out);
