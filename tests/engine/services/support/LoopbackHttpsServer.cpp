#include "tests/engine/services/support/LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bz::test {
namespace {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Returns null on failure with nothing left allocated. The certificate is loaded first so that
// loading the key also checks that the two belong together.
SSL_CTX* makeContext(const std::string& cert, const std::string& key) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) return nullptr;
  if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// Binding to port 0 lets the system pick a free port, which getsockname then reads back into
// `port`. On failure the result is -1 and `port` is left as it was.
int listenOnLoopback(uint16_t& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

bool writeAll(SSL* ssl, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    // Pieces of at most 64 KiB keep the length within the int that SSL_write takes.
    int n = SSL_write(ssl, data.data() + off, static_cast<int>(std::min<size_t>(data.size() - off, 1 << 16)));
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Listens briefly to learn a free port, then closes it so that a connection there finds no
// listener. Nothing reserves the port afterwards; 0 means listening failed.
uint16_t closedLoopbackPort() {
  uint16_t port = 0;
  int fd = listenOnLoopback(port);
  if (fd >= 0) ::close(fd);
  return port;
}

LoopbackHttpsServer::LoopbackHttpsServer() {
  // A client that gives up mid-answer must not take the test process down with it.
  std::signal(SIGPIPE, SIG_IGN);
  std::string pattern = (std::filesystem::temp_directory_path() / "brimzo-tls-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` then holds the real directory name.
  if (!::mkdtemp(pattern.data())) {
    error_ = "mkdtemp failed";
    return;
  }
  dir_ = pattern + "/";
  caFile_ = dir_ + "ca.pem";
  // The unnamed stream is destroyed at the end of this statement, which writes the file out before
  // openssl reads it.
  std::ofstream(dir_ + "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                        "basicConstraints=CA:FALSE\n"
                                        "extendedKeyUsage=serverAuth\n";
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  // Opens a single quote that each use below closes after the file name, as in
  // '/tmp/brimzo-tls-ab12cd/ca.key'.
  const std::string d = "'" + dir_;
  // The order matters: the CA and the server's request must exist before the third command signs
  // one with the other. The fourth makes a separate self-signed certificate that the CA does not
  // vouch for.
  bool ok = run("openssl req -x509" + ec + " -keyout " + d + "ca.key' -out " + d + "ca.pem' -days 2" +
                " -subj '/CN=Brimzo Test CA' -addext basicConstraints=critical,CA:TRUE" +
                " -addext keyUsage=critical,keyCertSign,cRLSign") &&
            run("openssl req" + ec + " -keyout " + d + "server.key' -out " + d + "server.csr' -subj /CN=localhost") &&
            run("openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.pem' -CAkey " + d +
                "ca.key' -CAcreateserial -out " + d + "server.pem' -days 2 -extfile " + d + "server.ext'") &&
            run("openssl req -x509" + ec + " -keyout " + d + "self.key' -out " + d + "self.pem' -days 2" +
                " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost");
  if (!ok) {
    error_ = "openssl could not generate the test certificates";
    return;
  }
  ctx_ = makeContext(dir_ + "server.pem", dir_ + "server.key");
  untrustedCtx_ = makeContext(dir_ + "self.pem", dir_ + "self.key");
  if (!ctx_ || !untrustedCtx_) error_ = "could not load the test certificates";
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  // Workers use the contexts, so they must have ended before these are freed.
  stop();
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  SSL_CTX_free(static_cast<SSL_CTX*>(untrustedCtx_));
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void LoopbackHttpsServer::start(Mode mode, bool untrusted) {
  // With the old threads joined, the fields below can be reset without the lock. stopping_ must be
  // false again before the new thread starts, or its loop would end at once.
  stop();
  mode_ = mode;
  activeCtx_ = untrusted ? untrustedCtx_ : ctx_;
  stopping_ = false;
  received_.clear();
  connections_ = 0;
  listenFd_ = listenOnLoopback(port_);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

void LoopbackHttpsServer::stop() {
  stopping_ = true;
  // The accept thread goes first: once it has ended, no worker can be added behind the swap below.
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The workers are joined outside the lock because a worker takes mutex_ to record its request;
    // joining while holding it could deadlock.
    workers.swap(workers_);
  }
  for (std::thread& t : workers) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::string LoopbackHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackHttpsServer::Received> LoopbackHttpsServer::received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void LoopbackHttpsServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // Waits at most 20 ms, so stop() is noticed even when no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackHttpsServer::serve(int fd) {
  // Short receive time-outs let every blocking read notice stop() quickly.
  timeval tv{0, 20000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(activeCtx_));
  SSL_set_fd(ssl, fd);
  // For connections that completed the handshake: sends the TLS close notice before closing.
  // SSL_free leaves a descriptor given by SSL_set_fd open, hence the separate close.
  auto finish = [&] {
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
  };
  int accepted = -1;
  while (!stopping_) {
    accepted = SSL_accept(ssl);
    if (accepted == 1) break;
    int err = SSL_get_error(ssl, accepted);
    // These results mean only that the receive time-out passed, so the handshake is tried again;
    // anything else ends it.
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE && !(err == SSL_ERROR_SYSCALL && errno == EAGAIN))
      break;
  }
  if (accepted != 1) {
    // The handshake failed, for instance because the client refused the certificate, so there is
    // no session to shut down.
    SSL_free(ssl);
    ::close(fd);
    return;
  }

  // Reads one whole request (head and Content-Length body) into `r`; false when the peer left.
  std::string data;
  auto readRequest = [&](Received& r) {
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    char buf[16384];
    while (!stopping_) {
      // The 4 is the blank line's "\r\n\r\n": a head of 50 bytes with Content-Length 5 is complete
      // at 59 bytes.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) {
        int err = SSL_get_error(ssl, n);
        if (err == SSL_ERROR_WANT_READ || (err == SSL_ERROR_SYSCALL && errno == EAGAIN)) continue;
        return false;
      }
      data.append(buf, static_cast<size_t>(n));
      // Searches everything received so far, since the blank line may be split between two reads.
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string head = data.substr(0, headerEnd);
        // Header names may come in any case; only this copy is lowered, so the recorded path and
        // body keep theirs.
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = head.find("\r\ncontent-length:");
        // 17 is the length of "\r\ncontent-length:"; strtoul skips the space after it. Without the
        // header the length stays 0.
        if (at != std::string::npos) contentLength = std::strtoul(head.c_str() + at + 17, nullptr, 10);
      }
    }
    if (stopping_) return false;
    // In "POST /save HTTP/1.1" the spaces are at 4 and 10, which gives the method "POST" and the
    // 5-character path "/save".
    size_t sp1 = data.find(' '), sp2 = data.find(' ', sp1 + 1);
    r.method = data.substr(0, sp1);
    r.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    r.body = data.substr(headerEnd + 4, contentLength);
    data.erase(0, headerEnd + 4 + contentLength);
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(r);
    return true;
  };

  Received r;
  if (!readRequest(r)) {
    finish();
    return;
  }
  if (mode_ == Mode::KeepAliveThenDrop) {
    // The first request of a connection is answered and the connection kept; any later one on it
    // is read, then the connection is closed unanswered, as a server that restarts would.
    writeAll(ssl, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body);
    Received later;
    readRequest(later);
    // No close notice is sent here, so the client sees the connection break off rather than end in
    // order.
    SSL_free(ssl);
    ::close(fd);
    return;
  }

  switch (mode_) {
    case Mode::Echo:
      writeAll(ssl, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(r.body.size()) +
                        "\r\n\r\n" + r.body);
      break;
    case Mode::Status404:
      writeAll(ssl, "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 8\r\n\r\nnot here");
      break;
    case Mode::Hang:
      while (!stopping_) ::usleep(5000);
      break;
    case Mode::RedirectToHttp:
      writeAll(ssl, "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: http://127.0.0.1:" + std::to_string(port_) +
                        "/plain\r\nContent-Length: 0\r\n\r\n");
      break;
    case Mode::Trickle:
      // A byte every 100 ms of a 1000-byte body: never silent for long, never done in time.
      if (!writeAll(ssl, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1000\r\n\r\n")) break;
      for (int i = 0; i < 1000 && !stopping_; ++i) {
        if (!writeAll(ssl, "z")) break;
        // 20 waits of 5 ms make the 100 ms, cut small so that stop() is not held up.
        for (int w = 0; w < 20 && !stopping_; ++w) ::usleep(5000);
      }
      break;
    case Mode::KeepAliveThenDrop:
      break;
    case Mode::OversizedDeclared: {
      // 1024 bytes over 8 MiB, declared up front, so a client can refuse the body from the header
      // alone.
      const size_t total = (8u << 20) + 1024;
      if (!writeAll(ssl,
                    "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n"))
        break;
      std::string chunk(1 << 16, 'x');
      for (size_t sent = 0; sent < total && !stopping_; sent += chunk.size()) {
        // After 128 full chunks the last piece is the remaining 1024 bytes, matching the declared
        // length exactly.
        if (!writeAll(ssl, chunk.substr(0, std::min(chunk.size(), total - sent)))) break;
      }
      break;
    }
    case Mode::OversizedChunked: {
      if (!writeAll(ssl, "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n")) break;
      std::string chunk(1 << 16, 'y');
      // Chunk sizes are in hexadecimal: 10000 is 65536, the length of `chunk`, and the two must
      // change together.
      std::string framed = "10000\r\n" + chunk + "\r\n";
      // 144 chunks make 9 MiB; with no length declared, the client can only find out by counting
      // what arrives.
      for (size_t sent = 0; sent < (9u << 20) && !stopping_; sent += chunk.size()) {
        if (!writeAll(ssl, framed)) break;
      }
      writeAll(ssl, "0\r\n\r\n");
      break;
    }
  }
  finish();
}

}  // namespace bz::test
