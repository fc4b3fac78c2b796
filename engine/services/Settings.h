// Persisted key-value settings: integers and strings under text keys.
//
// Reads default to 0 / "". Writes take effect in memory at once and become durable on flush(),
// which replaces the file atomically (temporary file, fsync, rename), so a crash leaves either
// the old or the new file. Each flush first moves the previous whole file aside as "<file>.bak".
// A missing file loads as defaults. A damaged file loses only its damaged lines: what the backup
// holds is loaded first and every line of the file that still reads goes on top (so with the
// backup whole, a damaged line falls back to its previous value). At most 1 MiB is read.
#pragma once

#include <map>
#include <string>

namespace bz {

class Settings {
 public:
  // The process-wide settings. Its file is "settings.txt" in FileUtils' writable directory
  // unless open() named another one.
  static Settings& shared();

  // Loads `path` (replacing what is in memory) and makes it the flush target.
  // True when a whole set of settings was loaded: the file, or its backup when the file is
  // missing. False for a first start (defaults) and whenever lines had to be salvaged.
  bool open(const std::string& path);
  const std::string& path() const { return path_; }

  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
  void setIntegerForKey(const std::string& key, int value);
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  void removeKey(const std::string& key);

  // Writes everything durably. Returns false (and logs) when the file could not be written;
  // the values stay in memory either way.
  bool flush();

  // Tests: forget every value in memory (the file is untouched).
  void clear();
  // Deletes the settings file at `path` and its backup, so that the next open starts from defaults.
  static void removeFiles(const std::string& path);

 private:
  struct Value {
    bool isInt = true;
    int i = 0;
    std::string s;
  };
  struct Parsed;
  // The shared instance reads its default file on first use, so callers need no start-up call.
  void ensureOpen() const;
  static Parsed parse(const std::string& path);
  std::string backupPath() const;

  std::map<std::string, Value> values_;
  std::string path_;
  bool opened_ = false;
};

}  // namespace bz
