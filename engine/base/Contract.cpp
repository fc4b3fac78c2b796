/*
 * Counts live LoggedContracts objects atomically, so nested scopes keep logging on until the last
 * one ends.
 */
#include "engine/base/Contract.h"

#include <atomic>

namespace bz {
namespace {
std::atomic<int> loggedScopes{0};
}  // namespace

LoggedContracts::LoggedContracts() { ++loggedScopes; }
LoggedContracts::~LoggedContracts() { --loggedScopes; }

bool contractsOnlyLogged() { return loggedScopes.load() > 0; }

}  // namespace bz
