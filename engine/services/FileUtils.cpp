/*
 * Finds resource files by trying the configured roots and search paths in order, and reads and
 * writes whole files with POSIX calls. A write goes to a temporary file beside its target, is
 * flushed when durable writes are on, and is then renamed into place, so the target path does not
 * show a half-written file. Temporaries of processes that died are recognised by the pid in their
 * name and removed on request. Roots, search paths and the writable directory live in the object;
 * the file operations are static and share the durability flag and the temporary-name counter.
 */
#include "engine/services/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace bz {
namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p: every missing component is created; an existing directory is fine.
bool makeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // The search starts one past the previous slash, so the leading slash of an absolute path is
    // skipped: "/a/b" makes "/a" first and then "/a/b".
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // mkdir also reports EEXIST when a plain file has that name, so the final answer comes from
  // checking that the full path is a directory.
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultWritablePath() {
  // A relative or empty value is passed over, since it would make the folder depend on the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return joinPath(xdg, "brimzo/");
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return joinPath(home, ".local/share/brimzo/");
  }
  // The user id keeps the folders of different users apart in the shared /tmp.
  return "/tmp/brimzo-" + std::to_string(::getuid()) + "/";
}

bool writeAll(int fd, const uint8_t* p, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than offered, so the pointer and the remaining size move on by
    // what was taken. A signal that interrupts the call only causes another try.
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileUtils& FileUtils::shared() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setResourceRoots(const std::vector<std::string>& roots) { roots_ = roots; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  if (name[0] == '/') return isRegularFile(name) ? name : "";
  // With no roots configured, names resolve against the working directory.
  static const std::vector<std::string> kCurrentDir{""};
  const std::vector<std::string>& roots = roots_.empty() ? kCurrentDir : roots_;
  // The root is the outer loop: with roots {A, B} and search path {x} the order is A/x/name,
  // A/name, B/x/name, B/name. A file in an early root therefore hides the same name in a later
  // one.
  for (const std::string& root : roots) {
    for (const std::string& sub : searchPaths_) {
      std::string candidate = joinPath(joinPath(root, sub), name);
      if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(root, name);
    if (isRegularFile(candidate)) return candidate;
  }
  return "";
}

void FileUtils::setWritablePath(const std::string& dir) {
  writable_ = dir;
  // An empty path stays empty, which makes getWritablePath() choose the default.
  if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

std::string FileUtils::getWritablePath() const {
  std::string dir = writable_.empty() ? defaultWritablePath() : writable_;
  // Runs on each call, so a folder deleted meanwhile is made again. A failure is only logged and
  // the path is still returned.
  if (!makeDirectories(dir.substr(0, dir.size() - 1))) {
    log("FileUtils: cannot create writable directory %s: %s", dir.c_str(), std::strerror(errno));
  }
  return dir;
}

namespace {

constexpr const char* kTemporaryInfix = ".tmp.";

// The pid separates processes and the counter separates writes within one: the third write of pid
// 42 may give "save.dat.tmp.42.3". The name extends the full path, so the temporary sits in the
// target's directory, where rename can replace the target in one step.
std::string temporaryName(const std::string& path) {
  static unsigned long long writes = 0;
  return path + kTemporaryInfix + std::to_string(::getpid()) + "." + std::to_string(++writes);
}

}  // namespace

void FileUtils::removeStaleTemporaries(const std::string& path) {
  if (path.empty()) return;
  const size_t slash = path.rfind('/');
  // "/data/save.dat" splits into directory "/data" and prefix "save.dat.tmp.", while a bare
  // "save.dat" is looked for in ".".
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + kTemporaryInfix;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // <prefix><pid>.<n>: only a writer that is gone leaves its file for good.
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    // For "save.dat.tmp.42.3" parsing stops at the dot with pid 42. Names of another shape are
    // left alone, and so are our own, which may belong to a write still going on.
    if (end == digits || *end != '.' || errno != 0 || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only tests for the process. A failure such as EPERM means it
    // exists under another user, so ESRCH alone allows the removal.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink(joinPath(dir, name).c_str());
  }
  ::closedir(d);
}

bool FileUtils::isFileExist(const std::string& path) { return !path.empty() && isRegularFile(path); }

bool FileUtils::readFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Checked on the open descriptor, so the file tested is the file read even if the path is
  // replaced in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  uint8_t buffer[64 * 1024];
  bool ok = true;
  while (out.size() < maxBytes) {
    // The request never exceeds what is left of the limit: with maxBytes 100000 the first read
    // asks for 65536 bytes and, if that is filled, the next for 34464.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool FileUtils::readTextFile(const std::string& path, std::string& out, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  bool ok = readFile(path, bytes, maxBytes);
  out.assign(bytes.begin(), bytes.end());
  return ok;
}

namespace {
std::atomic<bool> gDurableWrites{true};
}  // namespace

void FileUtils::setDurableWrites(bool on) { gDurableWrites = on; }

bool FileUtils::writeFileAtomic(const std::string& path, const void* data, size_t size, const std::string& backupPath) {
  // Read once, so the file flush and the directory flush below follow the same setting even if it
  // changes during the write.
  const bool durable = gDurableWrites;
  if (path.empty()) return false;
  const std::string tmp = temporaryName(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("FileUtils: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && (!durable || ::fsync(fd) == 0);
  // Kept before close and unlink, which may overwrite errno before the failure is logged.
  int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  // The old file steps aside only once the new one is whole on disk. A missing old file (the first
  // write, or another copy of the game that moved it a moment ago) is no failure.
  if (ok && !backupPath.empty() && ::rename(path.c_str(), backupPath.c_str()) != 0 && errno != ENOENT) {
    log("FileUtils: cannot keep %s as %s: %s", path.c_str(), backupPath.c_str(), std::strerror(errno));
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    savedErrno = errno;
    ok = false;
  }
  if (!ok) {
    log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(savedErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself is only durable once the directory entry is on disk.
  if (!durable) return true;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace bz
