/*
 * Runs the game server and the headless game as child processes and talks to the server over HTTPS
 * with libcurl. A server's start() forks it and reads its output through a pipe until the port is
 * known; admin() and post() then send requests to base(), checked against the certificate in
 * caFile(), and headless() hands the same two values to the game. The object keeps the child's
 * pid, the pipe's read end and the collected log until stop() or kill() reaps the process.
 */
#include "tests/apps/online/OnlineProcesses.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#ifndef BRIMZO_RUNNER_EMULATOR
#define BRIMZO_RUNNER_EMULATOR ""
#endif

namespace online_test {
namespace {

// Only this test's own processes know it.
const char* kAdminToken = "online-test-admin-token";

// libcurl may deliver one body in several pieces, so each is appended; returning less than it
// handed over would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string curlPost(const std::string& url, const std::string& body, const std::string& caFile,
                     const std::string& header, long* status) {
  // libcurl doesn't copy the POST body or the header list, so both must outlive the perform call.
  CURL* c = curl_easy_init();
  std::string answer;
  curl_slist* headers = header.empty() ? nullptr : curl_slist_append(nullptr, header.c_str());
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // Stays 0 when the transfer itself fails, which tells a dead connection from an HTTP error
  // status.
  long code = 0;
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  if (status) *status = code;
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return answer;
}

}  // namespace

std::string freshDir(const std::string& name) {
  static int serial = 0;
  // The pid separates parallel test processes and the serial separates calls within one;
  // remove_all clears what an earlier process with the same pid left.
  std::string d =
      ::testing::TempDir() + "/brimzo-online-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

bool ServerProcess::start(int port, long long now) {
  int pipeFds[2];
  // The flag closes both original ends at exec; the dup2 copies on 1 and 2 don't inherit it, so
  // the server's output still gets through.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    setenv("BRIMZO_SERVER_ADMIN_TOKEN", kAdminToken, 1);
    // Through the shell's exec, so the process is the server's own (or its emulator's on a cross
    // build) and the signals reach it.
    std::string command = std::string("exec ") + BRIMZO_RUNNER_EMULATOR + BRIMZO_SERVER_BIN + " --port " +
                          std::to_string(port) + " --db '" + dbPath() + "' --cert '" + caFile() + "' --key '" + dir_ +
                          "/key.pem' --log" + (now > 0 ? " --now " + std::to_string(now) : std::string());
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from the
    // test process.
    _exit(127);
  }
  // With the parent's write end closed, read() returns 0 once the server exits, and the wait ends
  // before the deadline.
  close(pipeFds[1]);
  out_ = pipeFds[0];
  const std::string marker = "listening on https://127.0.0.1:";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    log_.append(buf, static_cast<size_t>(n));
    size_t at = log_.find(marker);
    // The newline proves the port is complete: a read ending in ":84" with "43\n" still to come
    // would otherwise give port 84.
    if (at != std::string::npos && log_.find('\n', at) != std::string::npos) {
      port_ = std::atoi(log_.c_str() + at + marker.size());
      // Keep draining what the server logs, so it never blocks on a full pipe.
      fcntl(out_, F_SETFL, O_NONBLOCK);
      return port_ > 0;
    }
  }
  return false;
}

void ServerProcess::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Waiting first means the loop below also collects what the server logged while shutting down.
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (out_ >= 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) > 0) log_.append(buf, static_cast<size_t>(n));
    close(out_);
  }
  out_ = -1;
}

void ServerProcess::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Once the process is reaped its listening socket is closed, so start() can be given the same
    // port again.
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
}

std::string ServerProcess::admin(const std::string& path, const std::string& json) const {
  long status = 0;
  std::string answer = curlPost(base() + path, json, caFile(), std::string("X-Admin-Token: ") + kAdminToken, &status);
  // A failed transfer leaves status 0, so it gives "" just like an error status.
  return status == 200 ? answer : "";
}

std::string ServerProcess::post(const std::string& path, const std::string& json, long* status) const {
  return curlPost(base() + path, "data=" + json, caFile(), "", status);
}

Output headless(const std::string& script, const std::string& dataDir, const ServerProcess* server,
                const std::string& extraArgs) {
  // The game may end itself mid-frame (the restart after an account switch), its scene still alive:
  // not a leak for the sanitizer build to report.
  std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") + BRIMZO_RUNNER_EMULATOR + BRIMZO_HEADLESS_BIN +
                        " --data-dir " + dataDir;
  if (!script.empty()) {
    std::string scriptPath = dataDir + ".script.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(scriptPath) << script;
    command += " --script " + scriptPath;
  }
  command += " " + extraArgs;
  if (server) command += " --server " + server->base() + " --server-ca " + server->caFile();
  return test_support::runCommand(command);
}

long fieldOf(const std::string& dump, const std::string& name, size_t from) {
  for (size_t at = dump.find(name + " ", from); at != std::string::npos; at = dump.find(name + " ", at + 1)) {
    // Keeps a name from matching the tail of a longer one: in "day_reward_coin 50\ncoin 120",
    // "coin" skips the first hit, preceded by '_', and gives 120.
    bool lineStart = at == 0 || dump[at - 1] == '\n' || dump[at - 1] == ' ';
    if (lineStart) return std::strtol(dump.c_str() + at + name.size() + 1, nullptr, 10);
  }
  return -1;
}

}  // namespace online_test
