// Files: resource search paths, full-path lookup, the writable directory, whole-file read/write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bz {

class FileUtils {
 public:
  static FileUtils& shared();

  // Resource roots searched in order; each entry is tried under every root directory
  // (setResourceRoots), e.g. roots {"<repo>/assets"} and search path {"iphonehd"}.
  void setResourceRoots(const std::vector<std::string>& roots);
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The first existing file for `name` under the roots and search paths; an absolute path that
  // exists is returned as is; "" when nothing is found.
  std::string fullPathForFilename(const std::string& name) const;

  // Where settings and caches go. Created on demand. Always ends with '/'.
  void setWritablePath(const std::string& dir);
  std::string getWritablePath() const;

  static bool isFileExist(const std::string& path);
  // False (and `out` emptied) when the file is missing or unreadable. At most `maxBytes` are read:
  // a longer file gives its first `maxBytes` bytes (and true).
  static bool readFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX);
  static bool readTextFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);
  // Atomic: writes a temporary file, fsyncs and renames it over `path`. The temporary name is
  // unique to this process and write (`path` + ".tmp." + pid + "." + n), so two running copies of
  // the game never write into each other's temporary file. With `backupPath`, the file that was at
  // `path` is renamed to `backupPath` just before the new one takes its place (between the two
  // renames `path` is missing and `backupPath` holds the old file).
  static bool writeFileAtomic(const std::string& path, const void* data, size_t size,
                              const std::string& backupPath = "");
  // Off: writeFileAtomic still renames into place but skips the fsyncs, for a process whose
  // writable files are all removed when it ends (the headless runner's own temporary data
  // folder), where waiting for the disk buys nothing. On unless turned off.
  static void setDurableWrites(bool on);
  // Removes the temporary files of writeFileAtomic(path, ...) left behind by processes that are
  // no longer running (killed in the middle of a write).
  static void removeStaleTemporaries(const std::string& path);

 private:
  std::vector<std::string> roots_;
  std::vector<std::string> searchPaths_;
  std::string writable_;
};

}  // namespace bz
