/*
 * Holds the process's game server in a function-local static: embeddedServerStart() makes its
 * folder, starts it and reports its address and certificate, and embeddedServerStop() shuts it
 * down and destroys it.
 */
#include "apps/common/EmbeddedServer.h"

#include <filesystem>
#include <memory>

#include "server/GameServer.h"

namespace {

std::unique_ptr<brimzo_server::GameServer>& running() {
  static std::unique_ptr<brimzo_server::GameServer> server;
  return server;
}

}  // namespace

bool embeddedServerStart(const std::string& dataDir, EmbeddedServerInfo& info, std::string& error) {
  std::string dir = dataDir + "server/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the development server's folder " + dir + ": " + ec.message();
    return false;
  }
  brimzo_server::ServerConfig config;
  config.bindAddress = "127.0.0.1";
  // Port 0 asks the system for a free port, so the address can be built only after start() has
  // succeeded.
  config.port = 0;
  config.dbPath = dir + "brimzo.db";
  config.certPath = dir + "cert.pem";
  config.keyPath = dir + "key.pem";
  auto server = std::make_unique<brimzo_server::GameServer>();
  if (!server->start(config, error)) {
    error = "the development server did not start: " + error;
    return false;
  }
  info.base = "https://127.0.0.1:" + std::to_string(server->port());
  info.caFile = config.certPath;
  // Stored last, so a failed start leaves running() as it was.
  running() = std::move(server);
  return true;
}

void embeddedServerStop() {
  if (running()) running()->stop();
  running().reset();
}
