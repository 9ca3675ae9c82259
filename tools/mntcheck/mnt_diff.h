// mntcheck diff: what differs between two environment information files (current or older line,
// or initialisation files), section by section, one line per difference in the preview's event
// style:
//
//   head <field> <old> -> <new>                 product code, file kind, version, key path
//   registry added|removed <key>\<name> = <value>
//   registry changed <key>\<name> = <old> -> <new>
//   registry key added|removed <key>
//   frame added|removed|changed <application>   (section: the frame data is no frame file)
//   password added|removed|changed
//   file added|removed|changed <folder type>:<path>
//   file time <folder type>:<path> <old> -> <new>   the same content, another modification time
//   duplicate <file>: <folder type>:<path>: ...     a later entry of a file already met in that
//                                                   file, whatever its letter case: skipped, as a
//                                                   set skips it (no difference in itself)
//
// Keys are below the version key ("\System\Colors"); values of protected items are never shown,
// and a value's text longer than 256 bytes is cut and ends with "... (<n> bytes)".
// The two files are read side by side, each once: entries in the same order are compared as they
// come, and an entry (file or registry value) that has no partner yet waits as its digest
// (SHA-256) with the little needed to report it, so memory does not grow with the size of the
// data, only a little with the number of entries.
#pragma once

#include <functional>
#include <string>

// One line of output (CP932, without its line break).
using OutputLine = std::function<void(const std::string&)>;

enum DiffResult { kDiffSame = 0, kDiffDifferent = 1, kDiffTrouble = 2 };

// Compares the files at `a` and `b`. A file that cannot be read, or is damaged, gives its problem
// lines ("problem: <path>: <problem>", worded as the check words them) after the differences
// found before it, and kDiffTrouble.
DiffResult DiffMntFiles(const std::string& a, const std::string& b, const OutputLine& out);
