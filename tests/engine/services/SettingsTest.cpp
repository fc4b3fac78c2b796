#include "engine/services/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>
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
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"minus one", -1}};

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
  EXPECT_FALSE(FileUtils::isFileExist(dir.file("missing.txt.corrupt")));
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

// Every damaged form loads as defaults, leaves one log line and is kept aside byte for byte.
TEST(Settings, DamagedFilesLoadAsDefaultsAndAreKeptAside) {
  test::TempDir dir;
  const std::string path = dir.file("settings.txt");
  {
    Settings s;
    s.open(path);
    s.setStringForKey("name", "value with spaces");
    s.setIntegerForKey("count", 12345);
    s.setStringForKey("k3", "third");
    ASSERT_TRUE(s.flush());
  }
  const std::string good = readAll(path);
  std::vector<std::pair<std::string, std::string>> cases;
  // Every cut-off point of a valid file, including an empty file.
  for (size_t n = 0; n < good.size(); ++n) cases.push_back({"prefix " + std::to_string(n), good.substr(0, n)});
  std::string flipped = good;
  flipped[good.find("12345")] = '9';  // checksum mismatch
  cases.push_back({"flipped digit", flipped});
  cases.push_back({"junk after end", good + "i extra 1\n"});
  cases.push_back({"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)});
  cases.push_back({"wrong version", "brimzo-settings 2\nend 0 0\n"});
  std::string badInt = good;
  badInt.replace(good.find("12345"), 5, "1e999");
  cases.push_back({"bad integer", badInt});

  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    std::filesystem::remove(path + ".corrupt");
    writeRaw(path, bytes);
    LogCapture log;
    Settings s;
    EXPECT_FALSE(s.open(path));
    EXPECT_FALSE(s.hasKey("name"));
    EXPECT_FALSE(s.hasKey("count"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(readAll(path + ".corrupt"), bytes);
    EXPECT_FALSE(FileUtils::isFileExist(path));
    // The next flush starts a fresh, loadable file.
    s.setIntegerForKey("fresh", 1);
    ASSERT_TRUE(s.flush());
    Settings back;
    EXPECT_TRUE(back.open(path));
    EXPECT_EQ(back.getIntegerForKey("fresh"), 1);
  }
}

// A child process flushes generation after generation; it is killed at random moments. Whatever
// the moment, the file on disk is one whole generation: it loads, and every key agrees.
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
  for (int round = 0; round < 300; ++round) {
    int base = (round + 1) * 1000000;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Settings s;
      s.open(path);
      // Tell the parent the flushing starts now, so its random delay falls among the flushes
      // however slow the start-up of the child is (sanitizers).
      char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(1);
      for (int gen = base;; ++gen) {
        writeGeneration(s, gen);
        s.flush();
      }
    }
    ::close(ready[1]);
    char go = 0;
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    Settings s;
    ASSERT_TRUE(s.open(path)) << "round " << round;
    int gen = s.getIntegerForKey("int0");
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(s.getIntegerForKey("int" + std::to_string(k)), gen) << "round " << round;
      ASSERT_EQ(s.getStringForKey("str" + std::to_string(k)), "generation " + std::to_string(gen));
    }
    if (gen != lastGen) ++distinctGenerations;
    lastGen = gen;
  }
  // The kills must have landed while flushes were happening, not only before the first one.
  EXPECT_GT(distinctGenerations, 10);
}

}  // namespace
}  // namespace bz
