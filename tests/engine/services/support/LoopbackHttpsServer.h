// A real HTTPS server on 127.0.0.1 for tests and benchmarks, with its own CA made at start-up.
//
// The constructor generates (with the openssl command) a CA, a server certificate signed by it
// for 127.0.0.1/localhost, and a self-signed certificate nobody trusts. Each connection gets
// one request and one answer, on its own thread (KeepAliveThenDrop: see there); what it answers
// depends on the mode.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bz::test {

class LoopbackHttpsServer {
 public:
  enum class Mode {
    Echo,               // 200, the body sent back unchanged
    Status404,          // 404 with body "not here"
    Hang,               // handshake, read the request, then stay silent
    OversizedDeclared,  // 200 with a Content-Length above 8 MiB, streamed
    OversizedChunked,   // 200, chunked, more than 8 MiB, no length given
    RedirectToHttp,     // 302 to the same port over plain http
    Trickle,            // 200, a 1000-byte body sent one byte every 100 ms
    KeepAliveThenDrop,  // the first request of a connection answered and kept alive, a later one
                        // read and then the connection closed without an answer
  };

  struct Received {
    std::string method;
    std::string path;
    std::string body;
  };

  LoopbackHttpsServer();
  ~LoopbackHttpsServer();

  bool ready() const { return ctx_ != nullptr; }
  const std::string& error() const { return error_; }
  // Starts listening (again) on a fresh port; `untrusted` presents the self-signed certificate.
  void start(Mode mode, bool untrusted = false);
  void stop();

  uint16_t port() const { return port_; }
  std::string url(const std::string& path) const;
  const std::string& caFile() const { return caFile_; }

  std::vector<Received> received();
  size_t connectionCount() const { return connections_; }

 private:
  void acceptLoop();
  void serve(int fd);

  std::string dir_;
  std::string caFile_;
  std::string error_;
  void* ctx_ = nullptr;           // SSL_CTX*, trusted chain
  void* untrustedCtx_ = nullptr;  // SSL_CTX*, self-signed
  void* activeCtx_ = nullptr;
  Mode mode_ = Mode::Echo;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> connections_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<Received> received_;
};

// A loopback port with nothing listening on it.
uint16_t closedLoopbackPort();

}  // namespace bz::test
