#include "engine/services/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "tests/engine/services/TempDir.h"

namespace bz {
namespace {

std::string readAll(const std::string& path) {
  std::string text;
  FileUtils::readTextFile(path, text);
  return text;
}

void writeRaw(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(FileUtils::writeFileAtomic(path, bytes.data(), bytes.size()));
}

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { setLogSink(nullptr); }
};

TEST(Settings, OddKeysAndValuesRoundTripThroughTheFile) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"", "empty key"},
      {"empty value", ""},
      {"with space", "a b  c "},
      {"percent%41", "%%41%zz%"},
      {"new\nline", "line1\nline2\r\n"},
      {"tab\tkey", "\t"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
      {"end 0 0000000000000000", "brimzo-settings 1"},
      {"한국어 키", "日本語の値 😀"},
      {"i", "s"},
      {"long", std::string(20000, 'x') + "\x7f\x01\xff"},
  };
  const std::vector<std::pair<std::string, int>> ints = {{"zero", 0},
                                                         {"min", INT_MIN},
                                                         {"max", INT_MAX},
                                                         {"minus one", -1}};

  {
    Settings s;
    s.open(path);
    for (const auto& [k, v] : strings) s.setStringForKey(k, v);
    for (const auto& [k, v] : ints) s.setIntegerForKey(k, v);
    ASSERT_TRUE(s.flush());
  }
  Settings back;
  ASSERT_TRUE(back.open(path));
  for (const auto& [k, v] : strings) {
    EXPECT_TRUE(back.hasKey(k)) << k;
    EXPECT_EQ(back.getStringForKey(k), v) << k;
  }
  for (const auto& [k, v] : ints) EXPECT_EQ(back.getIntegerForKey(k), v) << k;
  // Nothing raw in the file may break a line: exactly header, records and trailer.
  std::string text = readAll(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + long(strings.size() + ints.size()));
}

TEST(Settings, DefaultsWritesAndRemoval) {
  test::TempDir dir;
  Settings s;
  EXPECT_FALSE(s.open(dir.file("missing.txt")));  // missing file: defaults, quietly
  EXPECT_FALSE(FileUtils::isFileExist(dir.file("missing.txt.bak")));
  EXPECT_EQ(s.getIntegerForKey("playcnt"), 0);
  EXPECT_EQ(s.getStringForKey("brimzoID"), "");
  EXPECT_EQ(s.getIntegerForKey("playcnt", 7), 7);
  EXPECT_EQ(s.getStringForKey("brimzoID", "guest"), "guest");

  s.setIntegerForKey("playcnt", 3);
  EXPECT_EQ(s.getIntegerForKey("playcnt", 7), 3);  // in memory at once, before any flush
  s.setStringForKey("playcnt", "12abc");           // a key changes type with its last write
  EXPECT_EQ(s.getIntegerForKey("playcnt"), 12);
  s.setIntegerForKey("n", 42);
  EXPECT_EQ(s.getStringForKey("n"), "42");
  s.removeKey("n");
  EXPECT_FALSE(s.hasKey("n"));
  ASSERT_TRUE(s.flush());

  Settings back;
  ASSERT_TRUE(back.open(dir.file("missing.txt")));
  EXPECT_FALSE(back.hasKey("n"));
  EXPECT_EQ(back.getStringForKey("playcnt"), "12abc");
  back.clear();
  EXPECT_FALSE(back.hasKey("playcnt"));
  EXPECT_EQ(back.path(), dir.file("missing.txt"));
}

TEST(Settings, FirstUseReadsSettingsTxtInTheWritableDirectory) {
  test::TempDir dir;
  FileUtils::shared().setWritablePath(dir.file("store"));
  {
    Settings s;
    s.setIntegerForKey("bgm", 2);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(s.path(), dir.file("store/settings.txt"));
  }
  Settings again;
  EXPECT_EQ(again.getIntegerForKey("bgm"), 2);
  FileUtils::shared().setWritablePath("");
}

TEST(Settings, FlushFailureKeepsValuesInMemory) {
  test::TempDir dir;
  Settings s;
  s.open(dir.file("no/such/dir/settings.txt"));
  s.setIntegerForKey("k", 5);
  LogCapture log;
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(log.lines.empty());
  EXPECT_EQ(s.getIntegerForKey("k"), 5);
}

// The settings of the damage tests: one key per line, in the file's (sorted) order.
const std::vector<std::pair<std::string, std::string>> kDamageValues = {
    {"brimzoID", "guest-77"},      {"count", "12345"},   {"highscore", "1722060"}, {"k3", "third"},
    {"name", "value with spaces"}, {"socialID", "1001"},
};

void writeValues(const std::string& path, const std::string& suffix) {
  Settings s;
  s.open(path);
  for (const auto& [k, v] : kDamageValues) s.setStringForKey(k, v + suffix);
  ASSERT_TRUE(s.flush());
}

// Keys whose line in `text` holds a byte of [from, to).
std::set<std::string> keysOnLines(const std::string& text, size_t from, size_t to) {
  std::set<std::string> keys;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    if (from < end && to > start) {
      const std::string line = text.substr(start, end - start);
      for (const auto& [k, v] : kDamageValues) {
        if (line.rfind("s " + k + " ", 0) == 0) keys.insert(k);
      }
    }
    start = end;
  }
  return keys;
}

// One damaged byte anywhere in the file (no backup yet) costs the lines it touches and no more:
// every other setting, the account ids and the high score among them, still loads.
TEST(Settings, ADamagedByteLosesOnlyItsLine) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  writeValues(path, "");
  const std::string good = readAll(path);
  for (size_t at = 0; at < good.size(); ++at) {
    for (unsigned char flip : {0x01, 0x20}) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ flip);
      writeRaw(path, bad);
      // A byte that turned into a newline or stopped being one touches its neighbour line too.
      const std::set<std::string> touched = keysOnLines(good, at, at + 2);
      LogCapture log;
      Settings s;
      s.open(path);
      for (const auto& [k, v] : kDamageValues) {
        if (touched.count(k)) continue;
        ASSERT_EQ(s.getStringForKey(k), v) << "byte " << at << " flip " << int(flip) << " key " << k;
      }
      // A touched line is lost, never read as a wrong value.
      for (const auto& [k, v] : kDamageValues) {
        if (touched.count(k) && s.hasKey(k)) {
          ASSERT_EQ(s.getStringForKey(k), v) << "byte " << at << " key " << k;
        }
      }
    }
  }
}

// Damage with the backup of the previous flush beside it: a lost line comes back with its previous
// value; with both files damaged every line that still reads in either is kept; cut-off files keep
// their whole lines; and salvaging never lets the damaged file push the good backup out.
TEST(Settings, DamagedFilesFallBackToTheBackupAndKeepWhatReads) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  const std::string bak = path + ".bak";
  writeValues(path, "-old");
  writeValues(path, "-new");
  const std::string good = readAll(path);
  const std::string goodBackup = readAll(bak);
  ASSERT_NE(goodBackup.find("-old"), std::string::npos) << "the flush kept the previous file";
  {
    Settings s;
    EXPECT_TRUE(s.open(path));
    EXPECT_EQ(s.getStringForKey("count"), "12345-new");
  }
  auto damage = [](std::string text, const std::string& key) {
    const size_t at = text.find("s " + key + " ");
    text[at + 3] = static_cast<char>(text[at + 3] ^ 0x04);
    return text;
  };
  const struct {
    const char* label;
    std::string main;                           // "" : missing
    std::string backup;                         // "" : missing
    std::map<std::string, std::string> expect;  // by key: the suffix loaded, "none" for lost
    bool whole;
  } cases[] = {
      {"main damaged", damage(good, "count"), goodBackup, {{"count", "-old"}}, false},
      {"both damaged", damage(good, "count"), damage(goodBackup, "name"), {{"count", "-old"}}, false},
      {"both damaged on one key", damage(good, "name"), damage(goodBackup, "name"), {{"name", "none"}}, false},
      {"main missing (stopped between the renames)", "", goodBackup, {{"*", "-old"}}, true},
      {"main cut in its middle, no backup",
       good.substr(0, good.find("s k3 ")),
       "",
       {{"k3", "none"}, {"name", "none"}, {"socialID", "none"}},
       false},
      {"main cut in its middle",
       good.substr(0, good.find("s k3 ") + 4),
       goodBackup,
       {{"k3", "-old"}, {"name", "-old"}, {"socialID", "-old"}},
       false},
      {"garbage over a good backup", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), goodBackup, {{"*", "-old"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(path);
    std::filesystem::remove(bak);
    if (!c.main.empty()) writeRaw(path, c.main);
    if (!c.backup.empty()) writeRaw(bak, c.backup);
    LogCapture log;
    Settings s;
    EXPECT_EQ(s.open(path), c.whole);
    EXPECT_EQ(log.lines.size(), c.whole ? 0u : 1u);
    for (const auto& [k, v] : kDamageValues) {
      std::string suffix = "-new";
      if (c.expect.count("*")) suffix = c.expect.at("*");
      if (c.expect.count(k)) suffix = c.expect.at(k);
      if (suffix == "none") {
        EXPECT_FALSE(s.hasKey(k)) << k;
      } else {
        EXPECT_EQ(s.getStringForKey(k), v + suffix) << k;
      }
    }
    // The next flush writes a whole file; a damaged one is not made the backup.
    const std::string backupBefore = readAll(bak);
    ASSERT_TRUE(s.flush());
    if (!c.main.empty()) {
      EXPECT_EQ(readAll(bak), backupBefore);
    }
    Settings back;
    EXPECT_TRUE(back.open(path));
  }
}

TEST(Settings, OnlyTheFirstMebibyteIsRead) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  writeValues(path, "");
  std::string text = readAll(path);
  text.insert(text.find("end "), std::string(3u << 20, 'x') + "\n");
  writeRaw(path, text);
  LogCapture log;
  Settings s;
  EXPECT_FALSE(s.open(path));
  EXPECT_EQ(s.getStringForKey("socialID"), "1001");  // the lines before the flood still read
}

// Files written by the first version (records without their line check) still load.
TEST(Settings, VersionOneFilesStillLoad) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  std::string text = "brimzo-settings 1\ni count 12345\ns name a%20b\n";
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end 2 %016llx\n", static_cast<unsigned long long>(h));
  writeRaw(path, text + trailer);
  Settings s;
  EXPECT_TRUE(s.open(path));
  EXPECT_EQ(s.getIntegerForKey("count"), 12345);
  EXPECT_EQ(s.getStringForKey("name"), "a b");
}

// Two running copies of the game flushing the same file: each write has a temporary file of its
// own, so no save fails and the file stays whole.
TEST(Settings, TwoProcessesFlushingTheSameFileBothSucceed) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      Settings s;
      s.open(path);
      int failures = 0;
      for (int i = 0; i < 150; ++i) {
        s.setIntegerForKey("writer" + std::to_string(c), i);
        if (!s.flush()) ++failures;
      }
      ::_exit(failures > 255 ? 255 : failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed flushes";
  }
  Settings s;
  EXPECT_TRUE(s.open(path));
}

// Temporary files of writers that were killed go at the next open; a running writer's stay.
TEST(Settings, OpeningRemovesTemporariesOfWritersThatAreGone) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string stale = path + ".tmp." + std::to_string(gone) + ".3";
  const std::string running = path + ".tmp." + std::to_string(::getppid()) + ".1";
  const std::string other = dir.file("other.txt.tmp." + std::to_string(gone) + ".1");
  for (const std::string& f : {stale, running, other}) writeRaw(f, "partial");
  Settings s;
  s.open(path);
  EXPECT_FALSE(FileUtils::isFileExist(stale));
  EXPECT_TRUE(FileUtils::isFileExist(running));
  EXPECT_TRUE(FileUtils::isFileExist(other));
}

// A child process flushes generation after generation and reports each finished flush through a
// pipe; it is killed after a random (seeded) delay. Whatever the moment, the settings that load are
// one whole generation, the last one reported or the one being written, every key agrees, the
// backup beside them is whole, and the killed writer's temporary file is gone after the open.
TEST(Settings, FlushKilledAtRandomPointsNeverLeavesAMix) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  constexpr int kKeys = 40;
  auto writeGeneration = [](Settings& s, int gen) {
    for (int k = 0; k < kKeys; ++k) {
      s.setIntegerForKey("int" + std::to_string(k), gen);
      s.setStringForKey("str" + std::to_string(k), "generation " + std::to_string(gen));
    }
  };
  auto sameGeneration = [](const Settings& s, int gen) {
    for (int k = 0; k < kKeys; ++k) {
      if (s.getIntegerForKey("int" + std::to_string(k), -1) != gen) return false;
      if (s.getStringForKey("str" + std::to_string(k)) != "generation " + std::to_string(gen)) return false;
    }
    return true;
  };
  {
    Settings s;
    s.open(path);
    writeGeneration(s, 0);
    ASSERT_TRUE(s.flush());
  }

  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  int lastGen = 0;
  int distinctGenerations = 0;
  int betweenRenames = 0;
  int backupsChecked = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int base = (round + 1) * 1000000;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      Settings s;
      s.open(path);
      // The first byte says the flushing starts now, so the parent's delay falls among the
      // flushes however slow the child's start is (sanitizers); then one int per finished flush.
      char go = 1;
      if (::write(report[1], &go, 1) != 1) ::_exit(1);
      for (int gen = base;; ++gen) {
        writeGeneration(s, gen);
        if (s.flush() && ::write(report[1], &gen, sizeof gen) != sizeof gen) ::_exit(1);
      }
    }
    ::close(report[1]);
    char go = 0;
    ASSERT_EQ(::read(report[0], &go, 1), 1);
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    int reported = lastGen;
    int gen = 0;
    while (::read(report[0], &gen, sizeof gen) == sizeof gen) reported = gen;
    ::close(report[0]);

    const bool mainThere = FileUtils::isFileExist(path);
    betweenRenames += mainThere ? 0 : 1;
    Settings s;
    ASSERT_TRUE(s.open(path));
    gen = s.getIntegerForKey("int0");
    // The last finished flush, or the next one when the kill came after its rename.
    const int next = reported == lastGen ? base : reported + 1;
    ASSERT_TRUE(gen == reported || gen == next) << gen << " after " << reported;
    ASSERT_TRUE(sameGeneration(s, gen));
    if (mainThere && FileUtils::isFileExist(path + ".bak")) {  // none before the first replace
      ++backupsChecked;
      Settings backup;
      ASSERT_TRUE(backup.open(path + ".bak"));
      ASSERT_LT(backup.getIntegerForKey("int0"), gen);
      ASSERT_TRUE(sameGeneration(backup, backup.getIntegerForKey("int0")));
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      ASSERT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }
    if (gen != lastGen) ++distinctGenerations;
    lastGen = gen;
  }
  // The kills must have landed while flushes were happening, not only before the first one.
  EXPECT_GT(distinctGenerations, 10);
  EXPECT_GT(backupsChecked, 150);
  std::printf("kills between the two renames of a flush: %d of 300\n", betweenRenames);
}

}  // namespace
}  // namespace bz
