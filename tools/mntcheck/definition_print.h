// mntcheck definition: shows a definition file (Tavora.tvv) as the program reads it, in the
// description form that defgen turns back into a file (src/definition/definition_writer.h):
//
//   definition: "<file>" (<n> bytes), head: product code "<code>", file kind <kind>
//   app 1 -FrameToolBarPos
//   group "Basic settings" default
//     file UserAppData "Settings\*.ini"
//     reg \System
//   ...
//   result: sound
//
// A file that cannot be read, or ends before its end record, gives a problem line, then what was
// read before it, and "result: NOT SOUND".
#pragma once

#include <string>

#include "mnt_diff.h"

enum DefinitionResult { kDefinitionSound = 0, kDefinitionNotSound = 1 };

DefinitionResult PrintDefinitionFile(const std::string& path, const OutputLine& out);
