// The real programs, started the way a player or a developer starts them: brimzo-server on a
// loopback port with its own database and certificate, and brimzo-headless running a script
// against it. What the tests read is what the programs print.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/apps/RunCommand.h"

namespace online_test {

using test_support::Output;

// A fresh folder per call (CTest runs tests side by side).
std::string freshDir(const std::string& name);

class ServerProcess {
 public:
  explicit ServerProcess(std::string dir) : dir_(std::move(dir)) {}
  ~ServerProcess() { stop(); }

  // Starts brimzo-server on `port` (0: a free one) with the server clock at `now`; false when it
  // did not report its address within 20 s.
  bool start(int port = 0, long long now = 0);
  // SIGTERM and wait; kill() is SIGKILL (the server dies mid-request).
  void stop();
  void kill();

  int port() const { return port_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string caFile() const { return dir_ + "/cert.pem"; }
  std::string dbPath() const { return dir_ + "/brimzo.db"; }
  const std::string& log() const { return log_; }

  // An admin request (clock, faults); returns the answer body, "" on failure.
  std::string admin(const std::string& path, const std::string& json) const;
  // A game request as the client sends it: "data=" + JSON; returns the answer body.
  std::string post(const std::string& path, const std::string& json, long* status = nullptr) const;

 private:
  std::string dir_;
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
  int out_ = -1;
};

// Runs brimzo-headless with `script` ("" for none) against `server` (by --server and --server-ca;
// null for the server in its own process) and waits.
Output headless(const std::string& script, const std::string& dataDir, const ServerProcess* server,
                const std::string& extraArgs = "");

// The value after "name " on the first line starting with it, from `from` on; -1 when absent.
long fieldOf(const std::string& dump, const std::string& name, size_t from = 0);

}  // namespace online_test
