// brimzo-server: the development game server on its own. Prints one line once it listens and
// runs until SIGINT or SIGTERM.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/GameServer.h"

namespace {

const char kUsage[] =
    "usage: brimzo-server --port N --db FILE --cert FILE --key FILE [options]\n"
    "  --port N           port to listen on (0 picks a free one)\n"
    "  --db FILE          the SQLite database (created when missing)\n"
    "  --cert FILE        PEM certificate; made with --key when either is missing\n"
    "  --key FILE         PEM private key (mode 0600)\n"
    "  --bind ADDR        address to listen on (default 127.0.0.1)\n"
    "  --admin-token T    turn on the loopback admin endpoint (or BRIMZO_SERVER_ADMIN_TOKEN)\n"
    "  --now EPOCH        start the server clock at EPOCH seconds and keep it there\n"
    "  --threads N        connections served at once (default 32)\n"
    "  --log              log every request\n"
    "  --help             this text\n";

// Accepts only a whole decimal number within min..max and leaves out untouched otherwise. With
// 0..65535, "80" passes, while "80x" stops at the x, "" moves end nowhere and "70000" is over the
// maximum.
bool parseInt(const char* text, long long min, long long max, long long& out) {
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so an old value would
  // make a good number fail.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  brimzo_server::ServerConfig config;
  // Read before the options, so --admin-token replaces it.
  if (const char* token = std::getenv("BRIMZO_SERVER_ADMIN_TOKEN")) config.adminToken = token;
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Fetches the argument after the current option and moves i onto it, so the loop does not take
    // the value for an option. With no argument left it ends the process, so callers never get
    // null.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "brimzo-server: %s needs a value\n%s", arg.c_str(), kUsage);
        std::exit(2);
      }
      return argv[++i];
    };
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port") {
      if (!parseInt(value(), 0, 65535, n)) {
        std::fprintf(stderr, "brimzo-server: --port needs a number 0..65535\n");
        return 2;
      }
      config.port = static_cast<int>(n);
      havePort = true;
    } else if (arg == "--db") {
      config.dbPath = value();
    } else if (arg == "--cert") {
      config.certPath = value();
    } else if (arg == "--key") {
      config.keyPath = value();
    } else if (arg == "--bind") {
      config.bindAddress = value();
    } else if (arg == "--admin-token") {
      config.adminToken = value();
    } else if (arg == "--now") {
      if (!parseInt(value(), 1, 1LL << 40, n)) {
        std::fprintf(stderr, "brimzo-server: --now needs epoch seconds\n");
        return 2;
      }
      config.startClock = n;
    } else if (arg == "--threads") {
      if (!parseInt(value(), 1, 1024, n)) {
        std::fprintf(stderr, "brimzo-server: --threads needs a number 1..1024\n");
        return 2;
      }
      config.threads = static_cast<int>(n);
    } else if (arg == "--log") {
      config.logRequests = true;
    } else {
      std::fprintf(stderr, "brimzo-server: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  // Port 0 is a valid choice, so havePort, not the number, tells whether the option was given.
  if (!havePort || config.dbPath.empty() || config.certPath.empty() || config.keyPath.empty()) {
    std::fprintf(stderr, "brimzo-server: --port, --db, --cert and --key are needed\n%s", kUsage);
    return 2;
  }

  // The signals are waited for here rather than handled, so stopping runs on the main thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // This must come before start: threads inherit the signal mask of the thread that creates them,
  // and one with these signals unblocked could take SIGINT and end the process before stop runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  brimzo_server::GameServer server;
  std::string error;
  if (!server.start(config, error)) {
    std::fprintf(stderr, "brimzo-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("brimzo-server: listening on https://%s:%d\n", config.bindAddress.c_str(), server.port());
  // Stdout to a pipe or file is usually fully buffered, so without the flush a program waiting for
  // this line would not see it while the server runs.
  std::fflush(stdout);
  int signal = 0;
  // Sleeps until one of the two signals is pending; one that arrived during start is still pending
  // and returns at once.
  sigwait(&stopSignals, &signal);
  server.stop();
  return 0;
}
