/*
 * Logs the status, then passes it to the installed hook or, with none set, ends the process.
 */
#include "src/app/core/AppExit.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace {
std::function<void(int)>& exitHook() {
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void appExit(int status) {
  bz::log("appExit(%d)", status);
  if (exitHook()) {
    // The copy stays alive even if the hook calls setAppExitHook while it runs.
    std::function<void(int)> hook = exitHook();
    hook(status);
    return;
  }
  std::exit(status);
}

void setAppExitHook(std::function<void(int status)> hook) { exitHook() = std::move(hook); }
