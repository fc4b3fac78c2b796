/*
 * Checks the helpers that read members of a JSON object without throwing, whatever type the server
 * sent. Each reader returns whether the value was usable and writes its output either way. A
 * missing or null member counts as usable and gives 0 or an empty text, so a false result points
 * to a value of the wrong type or range.
 */
#include "src/state/JsonRead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value v;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

TEST(JsonRead, IntegerConversionsNeverThrow) {
  struct Case {
    const char* json;  // the value of member "v"
    bool ok;
    int32_t value;
  };
  // A usable null and an unusable "12" both leave 0 in the output, so only the returned bool tells
  // them apart.
  const Case cases[] = {
      {"12", true, 12},
      {"-7", true, -7},
      {"null", true, 0},
      {"true", true, 1},
      {"99.9", true, 99},  // truncated toward zero
      {"-99.9", true, -99},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  // outside 32 bits
      {"18446744073709551615", false, 0},
      {"1e20", false, 0},
      {"\"12\"", false, 0},  // text where a number belongs
      {"[1]", false, 0},
      {"{\"a\":1}", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Json::Value obj = parse(std::string("{\"v\":") + c.json + "}");
    // Starting at -1 shows that the reader writes 0 on failure too and doesn't leave the old value
    // in place.
    int32_t out = -1;
    EXPECT_EQ(jsonReadInt(obj, "v", out), c.ok);
    EXPECT_EQ(out, c.value);
  }
}

TEST(JsonRead, TextAndDoubleConversions) {
  Json::Value obj = parse(R"({"s":"abc","n":42,"f":1.5,"b":false,"a":[],"o":{}})");
  std::string text;
  EXPECT_TRUE(jsonReadText(obj, "s", text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(jsonReadText(obj, "n", text));  // numeric social ids arrive as numbers
  EXPECT_EQ(text, "42");
  EXPECT_TRUE(jsonReadText(obj, "missing", text));
  // The text held "42" before this call, so a missing member overwrites what an earlier read left
  // behind.
  EXPECT_EQ(text, "");
  EXPECT_FALSE(jsonReadText(obj, "a", text));
  EXPECT_FALSE(jsonReadText(obj, "o", text));
  EXPECT_EQ(text, "");

  double d = -1;
  EXPECT_TRUE(jsonReadDouble(obj, "f", d));
  EXPECT_DOUBLE_EQ(d, 1.5);
  EXPECT_TRUE(jsonReadDouble(obj, "n", d));
  EXPECT_DOUBLE_EQ(d, 42);
  EXPECT_FALSE(jsonReadDouble(obj, "s", d));
  // The failed read also replaces the 42 from the read before it.
  EXPECT_DOUBLE_EQ(d, 0);
}

TEST(JsonRead, MemberLookupOnNonObjects) {
  int32_t out = -1;
  for (const char* notObject : {"[1,2]", "\"text\"", "5", "true"}) {
    SCOPED_TRACE(notObject);
    Json::Value v = parse(notObject);
    // JsonCpp's own lookup refuses values that aren't objects, so the helper has to check the type
    // before it searches.
    EXPECT_EQ(jsonMember(v, "x"), nullptr);
    EXPECT_FALSE(jsonReadInt(v, "x", out));
    EXPECT_EQ(out, 0);
  }
  // Null stands for an absent block: its members read as missing.
  EXPECT_TRUE(jsonReadInt(Json::Value(), "x", out));

  Json::Value obj = parse(R"({"present":{"a":1},"nothing":null})");
  ASSERT_NE(jsonMember(obj, "present"), nullptr);
  EXPECT_TRUE(jsonMember(obj, "present")->isObject());
  // A member that is present but null gives nullptr, exactly like an absent one.
  EXPECT_EQ(jsonMember(obj, "nothing"), nullptr);
  EXPECT_EQ(jsonMember(obj, "absent"), nullptr);
}

}  // namespace
