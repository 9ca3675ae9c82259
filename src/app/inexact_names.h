// The names from outside that a run would use: the system's folders (the product's folders lie
// below them), the user's name (the frame and password files are named after it) and the
// program's arguments (a path given). Each must be one that CP932 holds exactly: a look-alike
// ("e" for "ë", "\" for "¥") would be another folder or file, so a run with such a name must not
// start at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct InexactName {
  std::string message;  // what the run shows, naming it
  std::string logLine;  // the event the log records
};

// The first of those names that CP932 cannot hold exactly, or nothing. `inexactArguments` are
// the arguments ProgramArguments found so, as it shows them.
std::optional<InexactName> FirstInexactName(const std::vector<std::string>& inexactArguments);
