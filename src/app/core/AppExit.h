// Ending the process on purpose (a forced update, a restart after an account switch). Tests and
// the desktop runner replace the default, which ends the process with the status.
#pragma once

#include <functional>

void appExit(int status);

// An empty function restores the default.
void setAppExitHook(std::function<void(int status)> hook);
