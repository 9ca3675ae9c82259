// Runs the built mntcheck program itself, as scripts do: its exit status is what they look at.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs `mntcheck ARGS` through the shell; gives its exit status (-1 when it did not exit) and
// its output, standard error included.
inline int RunMntCheck(const std::string& args, std::string& output) {
  const std::string command = std::string(MNTCHECK_PATH) + " " + args + " 2>&1";
  output.clear();
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
