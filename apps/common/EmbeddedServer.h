// The development game server inside the runner's own process: what a desktop player plays
// online against when no --server is given.
//
// It listens on a free loopback port; its database, certificate and key live in the data
// directory's server/ folder (the certificate is made at the first start and kept). The game trusts
// that certificate as its CA file, so certificate checks stay on.
#pragma once

#include <string>

struct EmbeddedServerInfo {
  std::string base;    // "https://127.0.0.1:PORT"
  std::string caFile;  // the server's certificate, for setServerCaFile
};

// Starts it (once per process). False, with `error`, when it cannot listen or its files cannot be
// made.
bool embeddedServerStart(const std::string& dataDir, EmbeddedServerInfo& info, std::string& error);
// Stops it if it runs; safe to call again.
void embeddedServerStop();
