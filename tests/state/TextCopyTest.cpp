/*
 * Checks boundedTextCopy, which fills a fixed buffer, ends it with a NUL and tells whether the
 * whole text fitted. A table covers cuts at and around UTF-8 character boundaries; separate tests
 * cover the array overload, null and empty input, and a source inside the destination. Guard bytes
 * placed behind the usable space reveal a write past the capacity.
 */
#include "src/state/TextCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr char kGuard = '\x5a';

// `capacity` includes the NUL, so 8 leaves room for 7 bytes of text; `whole` is the expected
// return value.
struct CutCase {
  const char* what;
  std::string src;
  size_t capacity;
  std::string expected;
  bool whole;
};

// "가" is 3 bytes, "é" 2 bytes, "😀" 4 bytes in UTF-8.
const CutCase kCutCases[] = {
    {"empty text", "", 8, "", true},
    {"fits with room", "abc", 8, "abc", true},
    {"fills the buffer exactly", "abcdefg", 8, "abcdefg", true},
    {"one byte too long", "abcdefgh", 8, "abcdefg", false},
    {"far too long", std::string(5000, 'x'), 64, std::string(63, 'x'), false},
    {"three-byte character not split", "\xea\xb0\x80\xea\xb0\x80", 5, "\xea\xb0\x80", false},
    {"cut right after a whole character", "\xea\xb0\x80\xea\xb0\x80", 4, "\xea\xb0\x80", false},
    {"cut lands on the first byte", "a\xea\xb0\x80", 3, "a", false},
    {"two-byte character", "ab\xc3\xa9", 4, "ab", false},
    {"four-byte character", "a\xf0\x9f\x98\x80z", 5, "a", false},
    {"four-byte character fits", "a\xf0\x9f\x98\x80z", 6, "a\xf0\x9f\x98\x80", false},
    {"not UTF-8: a long run of continuation bytes", std::string(10, '\x80'), 6, std::string(5, '\x80'), false},
    {"text ends at an embedded NUL", std::string("ab\0cd", 5), 8, "ab", true},
    {"capacity one holds only the NUL", "abc", 1, "", false},
};

TEST(BoundedTextCopy, CutsOnCharacterBoundaryAndNeverPastTheBuffer) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.what);
    char buf[128];
    std::memset(buf, kGuard, sizeof buf);
    // Leaves at least one guard byte behind the capacity for the loop below to check.
    ASSERT_LT(c.capacity, sizeof buf);
    bool whole = boundedTextCopy(buf, c.capacity, c.src);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(std::string(buf), c.expected);
    for (size_t i = c.capacity; i < sizeof buf; ++i) ASSERT_EQ(buf[i], kGuard) << "byte " << i;
  }
}

TEST(BoundedTextCopy, FieldOverloadTakesTheCapacityFromTheArray) {
  struct {
    char id[8];
    char after[4];
  } rec;
  // `after` directly follows `id`, so an overrun of the field would change its guard bytes.
  std::memset(&rec, kGuard, sizeof rec);
  EXPECT_FALSE(boundedTextCopy(rec.id, "0123456789"));
  EXPECT_STREQ(rec.id, "0123456");
  for (char c : rec.after) EXPECT_EQ(c, kGuard);

  std::string name = "\xed\x95\x9c\xea\xb8\x80\xec\x9d\xb4\xeb\xa6\x84";  // four 3-byte characters
  EXPECT_FALSE(boundedTextCopy(rec.id, name));
  // Seven bytes are available: two characters take 6, and the third would need 9, so it is dropped
  // entirely.
  EXPECT_EQ(std::string(rec.id), name.substr(0, 6));
}

TEST(BoundedTextCopy, NullSourceAndZeroCapacity) {
  char buf[4] = {'x', 'y', 'z', '\0'};
  // A null source counts as empty text, which always fits here.
  EXPECT_TRUE(boundedTextCopy(buf, static_cast<const char*>(nullptr)));
  EXPECT_STREQ(buf, "");

  char untouched[2] = {kGuard, kGuard};
  // With no room even for the NUL nothing is written; "a" is reported as cut, while "" loses
  // nothing.
  EXPECT_FALSE(boundedTextCopy(untouched, 0, "a"));
  EXPECT_TRUE(boundedTextCopy(untouched, 0, ""));
  EXPECT_EQ(untouched[0], kGuard);
}

TEST(BoundedTextCopy, SourceInsideTheSameBuffer) {
  char buf[16] = "hello world";
  // "world" moves from offset 6 to 0 and its NUL lands on offset 5, so the source must not be
  // cleared before it is read.
  EXPECT_TRUE(boundedTextCopy(buf, sizeof buf, buf + 6));
  EXPECT_STREQ(buf, "world");
}

}  // namespace
