// Contracts: what a caller promises an engine call (a child that has no parent yet, a scene to run).
//
// A broken contract is a bug in the calling code. A debug build stops at an assertion right there,
// where the mistake is made; a release build logs it and the call returns having done nothing, since
// a game on a phone keeps running. Outside input (server answers, files, the window's size) is never
// a contract: that is logged and handled, never asserted.
#pragma once

#include <cassert>

#include "engine/base/Log.h"

namespace bz {

// Tests of the logged path: while one is alive, broken contracts log and return in debug builds too.
class LoggedContracts {
 public:
  LoggedContracts();
  ~LoggedContracts();
  LoggedContracts(const LoggedContracts&) = delete;
  LoggedContracts& operator=(const LoggedContracts&) = delete;
};

// True while a LoggedContracts is alive.
bool contractsOnlyLogged();

}  // namespace bz

#ifdef NDEBUG
#define BZ_CONTRACT_STOP(cond) ((void)0)
#else
#define BZ_CONTRACT_STOP(cond) assert(::bz::contractsOnlyLogged() && "broken contract: " #cond)
#endif

// In a function returning void: unless `cond` holds, logs the printf-style message, stops a debug
// build, and returns.
#define BZ_REQUIRE(cond, ...) \
  do {                        \
    if (!(cond)) {            \
      ::bz::log(__VA_ARGS__); \
      BZ_CONTRACT_STOP(cond); \
      return;                 \
    }                         \
  } while (0)
