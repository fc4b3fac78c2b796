// Runs a shell command the way a player types it and keeps what it printed (stdout and stderr)
// and its exit status: the end-to-end tests start the real programs this way.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test_support {

struct Output {
  int status = -1;  // the exit status; -1 when the command did not run or did not exit
  std::string text;
};

inline Output runCommand(const std::string& command) {
  Output o;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return o;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) o.text.append(buf.data(), n);
  int st = pclose(p);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

}  // namespace test_support
