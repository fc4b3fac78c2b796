// The development game server: HTTPS on cpp-httplib, one SQLite file, every request kind of the
// game at its path. Runs on its own threads inside the process that starts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brimzo_server {

struct ServerConfig {
  std::string bindAddress = "127.0.0.1";
  int port = 0;                   // 0: pick a free port
  std::string dbPath;             // the SQLite file (created when missing)
  std::string certPath, keyPath;  // PEM files; made at first start when either is missing
  std::string adminToken;         // "" turns the admin endpoint off
  int64_t startClock = 0;         // 0: the real wall clock; otherwise the server's "now" (epoch s)
  bool logRequests = false;
  int threads = 32;  // connections served at once (each keep-alive client holds one)
};

class GameServer {
 public:
  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Returns once the server listens (it serves on its own threads); false with `error` set.
  bool start(const ServerConfig& config, std::string& error);
  int port() const;
  // Joins the server's threads; safe to call twice.
  void stop();

  // The server's clock. Once set it stands still except when advanced, so tests decide when
  // wobblets refill and weeks end; with the wall clock, advance() adds an offset.
  void setNow(int64_t epochSeconds);
  void advance(int64_t seconds);
  int64_t now() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Makes a key and a self-signed certificate usable as its own CA (basicConstraints CA:TRUE,
// subjectAltName IP:127.0.0.1, DNS:localhost) when either file is missing; keeps existing ones.
bool ensureCertificate(const std::string& certPath, const std::string& keyPath, std::string& error);

}  // namespace brimzo_server
