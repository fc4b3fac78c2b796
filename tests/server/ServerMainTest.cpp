// brimzo-server on its own: the one line it prints once listening, the options, the admin
// token from the environment and a clean stop on SIGTERM.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "tests/server/ServerTestSupport.h"

#ifndef BRIMZO_SERVER_EXE
#error "BRIMZO_SERVER_EXE must name the brimzo-server executable"
#endif

namespace server_test {
namespace {

// Runs the server as a separate process and watches it from outside, through its standard output,
// its exit code and its port. spawn starts the program with its output on a pipe, readOutput
// collects the text and waitExit fetches the exit code. A failed start leaves pid at -1, so the
// tests check for a positive pid before they go on, and they close the pipe themselves.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child spawn(const std::vector<std::string>& args, const char* adminToken) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (adminToken) setenv("BRIMZO_SERVER_ADMIN_TOKEN", adminToken, 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(BRIMZO_SERVER_EXE));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(BRIMZO_SERVER_EXE, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // The parent must give up its write end, or reading would never see the end of the output after
  // the child exits.
  close(fds[1]);
  return Child{pid, fds[0]};
}

// Everything the child writes to stdout until it closes it or `timeoutMs` pass without output.
std::string readOutput(int fd, int timeoutMs, bool untilNewline) {
  std::string out;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (untilNewline && out.find('\n') != std::string::npos) break;
  }
  return out;
}

int waitExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal gives 128 plus its number, 137 for SIGKILL, so it cannot pass for a
  // clean 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ServerMainTest, PrintsItsAddressServesAndStopsCleanlyOnSigterm) {
  TempFolder dir;
  // Port 0 lets the system choose a free port, so the number has to be read from the printed line.
  Child c = spawn({"--port", "0", "--db", dir.file("g.db"), "--cert", dir.file("c.pem"), "--key", dir.file("k.pem"),
                   "--now", std::to_string(kStartNow)},
                  "env-token");
  ASSERT_GT(c.pid, 0);
  std::string line = readOutput(c.out, 30000, true);
  const std::string prefix = "brimzo-server: listening on https://127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  ASSERT_EQ(line.back(), '\n');
  int port = std::atoi(line.c_str() + prefix.size());
  ASSERT_GT(port, 0);
  {
    Client client(port, dir.file("c.pem"));
    EXPECT_EQ(client.postRaw("/notice", "data={}").status, 200);
    httplib::Headers headers{{"X-Admin-Token", "env-token"}};
    Reply clock = client.postRaw("/admin/clock", "{\"advance\": 60}", headers);
    EXPECT_EQ(clock.status, 200);
    // The clock starts at the value given with --now, so advancing by 60 gives an exact result.
    EXPECT_EQ(clock["now"].asInt64(), kStartNow + 60);
  }
  kill(c.pid, SIGTERM);
  // Reading on until the child closes its output shows that nothing followed the first line.
  EXPECT_EQ(readOutput(c.out, 30000, false), "") << "exactly one line";
  EXPECT_EQ(waitExit(c.pid), 0);
  close(c.out);
}

TEST(ServerMainTest, HelpAndBadOptions) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* shows;
  };
  // The three bad cases are a port above 65535, missing file options and an unknown option; all
  // end with exit code 2.
  const Case cases[] = {
      {{"--help"}, 0, "--admin-token"},
      {{"--port", "99999", "--db", "x", "--cert", "c", "--key", "k"}, 2, ""},
      {{"--port", "0"}, 2, ""},
      {{"--frobnicate"}, 2, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0]);
    Child c = spawn(k.args, nullptr);
    ASSERT_GT(c.pid, 0);
    std::string out = readOutput(c.out, 30000, false);
    EXPECT_NE(out.find(k.shows), std::string::npos);
    EXPECT_EQ(waitExit(c.pid), k.exit);
    close(c.out);
  }
}

}  // namespace
}  // namespace server_test
