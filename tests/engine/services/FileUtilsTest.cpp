/*
 * Exercises resource lookup, the writable folder and whole-file reading and writing against real
 * files in a temporary directory. Lookup belongs to a FileUtils instance configured with roots and
 * search paths, while the read and write helpers are static and take full paths. The last test
 * runs as one sequence on a single file, where each write sets up the contents the next step
 * expects to find or to see moved to the backup.
 */
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/services/TempDir.h"

namespace bz {
namespace {

// Creates the parent folders first, because opening an output stream does not create them. The
// temporary stream closes at the end of the statement, so the file is complete on return.
void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(FileUtils, LookupPrefersSearchPathThenRootThenNextRoot) {
  test::TempDir dir;
  const std::string a = dir.file("a"), b = dir.file("b");
  writeText(a + "/iphonehd/both.png", "hd");
  writeText(a + "/both.png", "plain");
  writeText(a + "/plain_only.png", "plain");
  writeText(b + "/iphonehd/second_root.png", "b");
  std::filesystem::create_directories(a + "/iphonehd/dir.png");  // a directory is not a file

  FileUtils files;
  // One root is given without a trailing slash and one with it; the expected paths show that
  // neither form loses or doubles the separator.
  files.setResourceRoots({a, b + "/"});
  // With this search path the candidates are tried as a/iphonehd, a, b/iphonehd, b. A root is
  // exhausted before the next one is looked at.
  files.setSearchPaths({"iphonehd"});
  EXPECT_EQ(files.fullPathForFilename("both.png"), a + "/iphonehd/both.png");
  EXPECT_EQ(files.fullPathForFilename("plain_only.png"), a + "/plain_only.png");
  EXPECT_EQ(files.fullPathForFilename("second_root.png"), b + "/iphonehd/second_root.png");
  EXPECT_EQ(files.fullPathForFilename("dir.png"), "");
  EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
  EXPECT_EQ(files.fullPathForFilename(""), "");
  // Absolute paths bypass the roots, and only when they exist.
  EXPECT_EQ(files.fullPathForFilename(a + "/both.png"), a + "/both.png");
  EXPECT_EQ(files.fullPathForFilename(a + "/nope.png"), "");
}

TEST(FileUtils, WritablePathIsCreatedAndEndsWithSlash) {
  test::TempDir dir;
  FileUtils files;
  files.setWritablePath(dir.file("deep/er/store"));
  std::string w = files.getWritablePath();
  EXPECT_EQ(w, dir.file("deep/er/store/"));
  EXPECT_TRUE(std::filesystem::is_directory(w));
}

TEST(FileUtils, ReadWriteRoundTripAndAtomicReplace) {
  test::TempDir dir;
  const std::string path = dir.file("blob.bin");
  // The buffer starts with data so that the failed read below can show that it empties its output
  // instead of leaving stale bytes.
  std::vector<uint8_t> out{1, 2, 3};
  EXPECT_FALSE(FileUtils::isFileExist(path));
  EXPECT_FALSE(FileUtils::readFile(path, out));
  EXPECT_TRUE(out.empty());

  std::string first(100000, '\0');
  // Multiplying by 7 runs through all 256 byte values, since 7 and 256 share no factor. Zero bytes
  // and line endings are thus covered, and a text-mode conversion or a stop at NUL would show.
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(FileUtils::writeFileAtomic(path, first.data(), first.size()));
  std::string back;
  ASSERT_TRUE(FileUtils::readTextFile(path, back));
  EXPECT_EQ(back, first);
  // A capped read gives the file's first bytes.
  ASSERT_TRUE(FileUtils::readTextFile(path, back, 70000));
  EXPECT_EQ(back, first.substr(0, 70000));

  // The new content is far shorter than the old, so any leftover tail of the 100000 bytes would
  // appear in the read below.
  ASSERT_TRUE(FileUtils::writeFileAtomic(path, "short", 5));
  ASSERT_TRUE(FileUtils::readFile(path, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "short");
  // With a backup name the replaced file steps aside; nothing temporary stays behind.
  ASSERT_TRUE(FileUtils::writeFileAtomic(path, "third", 5, path + ".bak"));
  ASSERT_TRUE(FileUtils::readFile(path + ".bak", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "short");
  ASSERT_TRUE(FileUtils::readFile(path, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "third");
  // Not durable (a folder removed at exit): the same replace, only not waited for on disk.
  FileUtils::setDurableWrites(false);
  // The result is kept and checked only after durable writes are back on: a failing ASSERT returns
  // from the test at once and would leave the process-wide setting off for later tests.
  const bool fourth = FileUtils::writeFileAtomic(path, "fourth", 6, path + ".bak");
  FileUtils::setDurableWrites(true);
  ASSERT_TRUE(fourth);
  ASSERT_TRUE(FileUtils::readFile(path + ".bak", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "third");
  ASSERT_TRUE(FileUtils::readFile(path, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "fourth");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(FileUtils::readFile(dir.path(), out));  // a directory does not read as a file

  // The write does not create missing parent folders; it reports failure.
  EXPECT_FALSE(FileUtils::writeFileAtomic(dir.file("no/such/dir/x"), "x", 1));
}

}  // namespace
}  // namespace bz
