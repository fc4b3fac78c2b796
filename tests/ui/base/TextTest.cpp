// Texts and languages: the persisted language and its repair, lookups, the first-start choice,
// what the Java side is told, and checks over the whole text table.
#include "src/ui/base/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/JavaCall.h"
#include "engine/services/Settings.h"

namespace {

// Tests of the language setting, the text lookups and the text table behind them. The TextTest
// cases run on a settings file in a private directory, with a Java backend that records calls and
// a log sink that collects lines, so each step can be checked from the stored number through to
// what Java was told. The stored number is the language index plus one, and 0 means none was
// chosen, which is why the cases store LANGUAGE_X + 1. The TextTable cases need no fixture: they
// read stringTotal directly or call getText with an explicit language. The arrays here are indexed
// by language and must keep the order of the table's columns.
const char* const kCodes[LANGUAGE_CNT] = {"kr", "en", "jp", "de", "fr", "es", "it", "ch"};
const char* const kUpperCodes[LANGUAGE_CNT] = {"KR", "EN", "JP", "DE", "FR", "ES", "IT", "CH"};
// These must equal row 8 of the table, column by column; the test of own names compares them one
// to one.
const char* const kOwnNames[LANGUAGE_CNT] = {"한글",     "English", "日本語",   "Deutsch",
                                             "Français", "Español", "Italiano", "中国的"};

// Every text id the game reads.
std::vector<int> readTextIds() {
  // Ids 10, 44, 48 to 50, 64, 76, 79, 93 to 95 and 100 are left out. The list must stay ascending
  // and free of duplicates, because it is compared element by element with TEXT_NAMED_IDS. An id
  // added here must also have a non-empty text in all eight languages.
  std::vector<int> ids;
  auto range = [&ids](int from, int to) {
    for (int id = from; id <= to; ++id) ids.push_back(id);
  };
  range(1, 9);
  range(11, 43);  // item descriptions, tutorial, wobblets and coins
  range(45, 47);
  range(51, 63);
  range(65, 75);
  range(77, 78);
  range(80, 92);
  range(96, 99);
  range(101, 102);
  return ids;
}

// The printf conversions of a text in order, as printf would see them ("%%" is none). A '%' that
// starts no valid conversion shows as "%?", so it can never match a real one.
std::vector<std::string> conversions(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  // Appends the run of characters found in `set` to `conv` and moves i past it; an empty run is
  // fine, since these parts are optional. The length test has to come first: at the end text[i] is
  // '\0', which strchr finds in any set, so the loop would not stop.
  auto take = [&](const char* set, std::string& conv) {
    while (i < text.size() && std::strchr(set, text[i]) != nullptr) conv += text[i++];
  };
  while (i < text.size()) {
    if (text[i++] != '%') continue;
    // Both signs of "%%" are consumed here, otherwise the second one would be taken for the start
    // of a new conversion.
    if (i < text.size() && text[i] == '%') {
      ++i;
      continue;
    }
    // The parts are read in the order printf fixes: flags, width, precision, length, then the type
    // letter. "%-5.2f" collects "-", "5", ".2", no length, and ends with "f".
    std::string conv = "%";
    take("-+ #0", conv);
    take("0123456789*", conv);
    if (i < text.size() && text[i] == '.') {
      conv += text[i++];
      take("0123456789*", conv);
    }
    take("hlLqjzt", conv);
    if (i < text.size() && std::strchr("diouxXeEfFgGaAcsp", text[i]) != nullptr) {
      out.push_back(conv + text[i++]);
    } else {
      // i stays on the character that broke the conversion, so it is scanned again. In "%5%d" the
      // first '%' gives "%?" and the second still gives "%d".
      out.push_back("%?");
    }
  }
  return out;
}

// A Java side that answers every call and records it.
class RecordingJava : public bz::JavaBackend {
 public:
  struct Call {
    std::string name;
    std::string signature;
    std::vector<bz::JavaArg> args;
  };

  bz::JavaResult callMethod(const std::string& name, const std::string& signature,
                            const std::vector<bz::JavaArg>& args) override {
    // Recorded before the answer is built, so a test can check name, signature, arguments and
    // order of the calls.
    calls.push_back({name, signature, args});
    bz::JavaResult result;
    // Each call counts as having reached Java; only getCurrentLanguage also carries a number back.
    result.reached = true;
    if (name == "getCurrentLanguage") result.intValue = phoneLanguage;
    return result;
  }

  std::vector<Call> calls;
  // A zero-based language index, unlike the stored setting. Tests also set it outside the table to
  // see how such an answer is handled.
  int phoneLanguage = LANGUAGE_ENGLISH;
};

// Settings, Java backend, log sink and language hook are shared by the whole process, so SetUp
// installs fresh ones and TearDown takes the last three out again. Without that, one test's stored
// language or recorded calls would show up in the next.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and dir_ is copied only
    // afterwards. If it fails, the assertion ends SetUp and gtest skips the test body but still
    // runs TearDown.
    std::string pattern = (std::filesystem::temp_directory_path() / "brimzo-text-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    settingsPath_ = dir_ + "/settings.txt";
    bz::Settings::shared().open(settingsPath_);
    java_ = std::make_shared<RecordingJava>();
    bz::setJavaBackend(java_);
    bz::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
  }

  void TearDown() override {
    // The hooks set by tests capture locals of the test body, which are gone by now, and the log
    // sink captures this fixture. Both must be cleared before anything can call them again.
    setLanguageChangeHook(nullptr);
    bz::setLogSink(nullptr);
    bz::setJavaBackend(nullptr);
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }

  // Writes the raw number without a flush, so the file may still hold an older value until
  // something flushes.
  void store(int value) { bz::Settings::shared().setIntegerForKey("language", value); }
  int stored() const { return bz::Settings::shared().getIntegerForKey("language"); }
  // What a fresh start would read: proves the value was flushed, not just set in memory.
  int storedOnDisk() const {
    // A second Settings object on the same file shares no memory with the one under test, so it
    // sees only what was written out.
    bz::Settings fresh;
    fresh.open(settingsPath_);
    return fresh.getIntegerForKey("language");
  }

  std::string dir_;
  std::string settingsPath_;
  std::shared_ptr<RecordingJava> java_;
  std::vector<std::string> logLines_;
};

TEST_F(TextTest, StoredLanguageOutsideOneToEightReadsAsEnglishAndIsRewrittenDurably) {
  struct Case {
    int stored;
    int language;
    int storedAfter;
  };
  // A valid number maps to index = stored - 1, so 3 is Japanese, index 2. Anything outside 1 to 8
  // becomes English, index 1, and is written back as 2. INT_MIN is there because subtracting one
  // from it before the range check would overflow.
  const Case cases[] = {
      {0, LANGUAGE_ENGLISH, 2},       {9, LANGUAGE_ENGLISH, 2},       {-3, LANGUAGE_ENGLISH, 2},
      {INT_MIN, LANGUAGE_ENGLISH, 2}, {INT_MAX, LANGUAGE_ENGLISH, 2}, {1, LANGUAGE_KOREAN, 1},
      {3, LANGUAGE_JAPANESE, 3},      {8, LANGUAGE_CHINESE, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    bz::Settings::shared().open(settingsPath_);
    store(c.stored);
    EXPECT_EQ(getLanguage(), c.language);
    EXPECT_EQ(stored(), c.storedAfter);
    // Only a repair has to reach the file. For a valid value getLanguage has nothing to write, and
    // store() did not flush, so the file proves nothing.
    if (c.stored != c.storedAfter) {
      EXPECT_EQ(storedOnDisk(), c.storedAfter);
    }
    EXPECT_EQ(getLanguage(), c.language);  // and stays so
  }
}

TEST_F(TextTest, ChangeTakesEffectOnTheNextLookupAndAnnouncesBeforeRebuilding) {
  store(LANGUAGE_ENGLISH + 1);
  EXPECT_STREQ(getText(42), "Not enough coins!");

  int hookRuns = 0;
  std::string codeSeenByHook;
  size_t callsSeenByHook = 0;
  // The hook stands for the rebuilding of the screens. It notes what is true while it runs: row 2
  // gives the code of the language then in force, and the call count shows whether Java had
  // already been told.
  setLanguageChangeHook([&] {
    ++hookRuns;
    codeSeenByHook = getText(2);
    callsSeenByHook = java_->calls.size();
  });
  // Takes the index, not the stored number: Korean is index 0 and ends up in the file as 1.
  languageChange(LANGUAGE_KOREAN);

  EXPECT_EQ(storedOnDisk(), 1);
  // The lookup without a language must now agree with the explicit Korean one and differ from the
  // English one, so nothing from the lookup before the change was kept.
  EXPECT_STREQ(getText(42), getText(42, LANGUAGE_KOREAN));
  EXPECT_STRNE(getText(42), getText(42, LANGUAGE_ENGLISH));
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(codeSeenByHook, "KR");
  EXPECT_EQ(callsSeenByHook, 3u);  // the Java side knew before the screens were rebuilt
  ASSERT_EQ(java_->calls.size(), 3u);
  EXPECT_EQ(java_->calls[0].args, std::vector<bz::JavaArg>{std::string("KR")});
  EXPECT_EQ(java_->calls[1].args, std::vector<bz::JavaArg>{LANGUAGE_KOREAN});
}

TEST_F(TextTest, ChangeToALanguageTheTableLacksChangesNothing) {
  // LANGUAGE_CNT is the first index past the table, and INT_MAX would overflow if one were added
  // before the check.
  for (int language : {-1, LANGUAGE_CNT, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(language);
    store(LANGUAGE_GERMAN + 1);
    bool hookRan = false;
    // The hook refers to a variable of this round of the loop; the next round replaces it and
    // TearDown removes the last one.
    setLanguageChangeHook([&] { hookRan = true; });
    java_->calls.clear();
    logLines_.clear();
    languageChange(language);
    EXPECT_EQ(getLanguage(), LANGUAGE_GERMAN);
    EXPECT_FALSE(hookRan);
    EXPECT_TRUE(java_->calls.empty());
    EXPECT_EQ(logLines_.size(), 1u);
  }
}

TEST_F(TextTest, AnnounceTellsCodeThenIndexThenQuitQuestion) {
  struct Case {
    int stored;
    const char* code;
    int index;
    const char* quit;
  };
  // Stored 4 is German, announced as "DE" and index 3. Java gets the zero-based index, never the
  // stored number.
  const Case cases[] = {
      {LANGUAGE_GERMAN + 1, "DE", LANGUAGE_GERMAN, getText(92, LANGUAGE_GERMAN)},
      {0, "EN", LANGUAGE_ENGLISH, "Quit Game?"},  // never chosen: announced as the fallback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    store(c.stored);
    java_->calls.clear();
    languageAnnounce();
    ASSERT_EQ(java_->calls.size(), 3u);
    const auto& calls = java_->calls;
    EXPECT_EQ(calls[0].name, "setCurrentLanguage");
    EXPECT_EQ(calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, std::vector<bz::JavaArg>{std::string(c.code)});
    EXPECT_EQ(calls[1].name, "setCurrentLanguageInt");
    EXPECT_EQ(calls[1].signature, "(I)V");
    EXPECT_EQ(calls[1].args, std::vector<bz::JavaArg>{c.index});
    EXPECT_EQ(calls[2].name, "setQuitString");
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[2].args, std::vector<bz::JavaArg>{std::string(c.quit)});
  }
}

TEST_F(TextTest, FirstStartTakesThePhoneLanguageOnlyWhenNoneIsStored) {
  struct Case {
    int stored;
    int phone;
    bool asksJava;
    int storedAfter;
  };
  // A phone index inside the table is stored plus one, so Japanese, index 2, becomes 3. Index 8 is
  // the first outside and becomes English, stored as 2. Any stored number other than 0 counts as a
  // choice, even the invalid 9, so Java is not asked and the number stays.
  const Case cases[] = {
      {0, LANGUAGE_JAPANESE, true, 3},
      {0, LANGUAGE_KOREAN, true, 1},
      {0, LANGUAGE_CHINESE, true, 8},
      {0, 8, true, 2},  // an index the table lacks: English
      {0, -1, true, 2},
      {0, INT_MAX, true, 2},  // no overflow on index + 1
      {5, LANGUAGE_JAPANESE, false, 5},
      {9, LANGUAGE_JAPANESE, false, 9},  // left for getLanguage to repair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", phone " + std::to_string(c.phone));
    bz::Settings::shared().open(settingsPath_);
    store(c.stored);
    // The cases with 5 and 9 expect no write from languageFirstStartChoose, so the starting value
    // has to be in the file already for the check on disk to find it.
    bz::Settings::shared().flush();
    java_->calls.clear();
    java_->phoneLanguage = c.phone;
    languageFirstStartChoose();
    EXPECT_EQ(!java_->calls.empty(), c.asksJava);
    if (c.asksJava) {
      ASSERT_EQ(java_->calls.size(), 1u);
      EXPECT_EQ(java_->calls[0].name, "getCurrentLanguage");
      EXPECT_EQ(java_->calls[0].signature, "()I");
    }
    EXPECT_EQ(storedOnDisk(), c.storedAfter);
  }
}

TEST_F(TextTest, OwnLanguageNamesByExplicitLanguageWhateverTheCurrentOne) {
  for (int current : {LANGUAGE_KOREAN, LANGUAGE_ENGLISH, LANGUAGE_CHINESE}) {
    store(current + 1);
    for (int l = 0; l < LANGUAGE_CNT; ++l) {
      SCOPED_TRACE("current " + std::to_string(current) + ", language " + std::to_string(l));
      // Row 8 is each language's name for itself. An explicit language must win over the stored
      // one, so that a list of languages reads the same whatever is set.
      EXPECT_STREQ(getText(8, l), kOwnNames[l]);
    }
    EXPECT_STREQ(getText(8), kOwnNames[current]);
  }
}

TEST_F(TextTest, IdsAndLanguagesOutsideTheTableGiveEmptyTextAndALogLine) {
  store(LANGUAGE_ENGLISH + 1);
  struct Case {
    int id;
    int language;
  };
  // The last case guards the order of checking. INT_MAX / 8 + 1 is 268435456, and times 8 that is
  // 2 to the power 31, too large for an int, so the id has to be checked before it is multiplied
  // into a table position.
  const Case cases[] = {{-1, LANGUAGE_ENGLISH},
                        {TEXT_ROW_CNT, LANGUAGE_ENGLISH},
                        {INT_MAX, LANGUAGE_ENGLISH},
                        {INT_MIN, LANGUAGE_ENGLISH},
                        {42, -1},
                        {42, LANGUAGE_CNT},
                        {INT_MAX / LANGUAGE_CNT + 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + ", language " + std::to_string(c.language));
    logLines_.clear();
    const char* text = getText(c.id, c.language);
    // Even a failed lookup gives a string and not a null pointer, so callers may format or copy
    // the result without a test.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(logLines_.size(), 1u);
  }
  logLines_.clear();
  EXPECT_STREQ(getText(-1), "");
  EXPECT_EQ(logLines_.size(), 1u);

  // The last row exists: empty, but a normal lookup.
  logLines_.clear();
  // The last cell is empty just like a failed lookup; only the missing log line tells the two
  // apart. It fails if the upper limit is one too low.
  EXPECT_STREQ(getText(TEXT_ROW_CNT - 1, LANGUAGE_CNT - 1), "");
  EXPECT_TRUE(logLines_.empty());
}

// --- checks over the table data ------------------------------------------------------------

TEST(TextTable, ConversionScannerSeesWhatPrintfSees) {
  using V = std::vector<std::string>;
  EXPECT_EQ(conversions("%s scored %s points"), (V{"%s", "%s"}));
  // "%-5.2f" is cut after the f, and the "%%" behind it adds nothing, so two entries remain.
  EXPECT_EQ(conversions("Rank %d, %-5.2f%%"), (V{"%d", "%-5.2f"}));
  EXPECT_EQ(conversions("100%% sure"), V{});
  EXPECT_EQ(conversions("50% off"), V{"% o"});  // printf reads a space flag and octal here
  EXPECT_EQ(conversions("50%!"), V{"%?"});
  EXPECT_EQ(conversions("trailing %"), V{"%?"});
}

TEST(TextTable, EveryReadTextExistsInAllLanguages) {
  for (int id : readTextIds()) {
    for (int l = 0; l < LANGUAGE_CNT; ++l) {
      // The table is one flat array, row after row with one column per language: text 42 starts at
      // 42 * 8 = 336 with Korean, and English is at 337.
      const char* text = stringTotal[id * LANGUAGE_CNT + l];
      // Not covered by the next check: EXPECT_STRNE treats a null pointer as different from "" and
      // would pass.
      ASSERT_NE(text, nullptr) << "text " << id << " language " << kCodes[l];
      EXPECT_STRNE(text, "") << "text " << id << " language " << kCodes[l];
    }
  }
}

// Callers format these texts with the English row's arguments; a conversion missing, added,
// reordered or of another type would print garbage or crash. Text 67 takes its three strings in
// another order in Korean, Japanese and Chinese, but all three are %s, so the types still match.
TEST(TextTable, EveryTextHasTheEnglishRowsConversionsInOrder) {
  // Goes over all rows, also those missing from readTextIds.
  for (int id = 0; id < TEXT_ROW_CNT; ++id) {
    const std::vector<std::string> english = conversions(stringTotal[id * LANGUAGE_CNT + LANGUAGE_ENGLISH]);
    // Malformed signs have to be refused in the English row itself, since the same mistake in
    // another language would give an equal "%?" and pass the comparison.
    for (const std::string& c : english) EXPECT_NE(c, "%?") << "text " << id << " en";
    for (int l = 0; l < LANGUAGE_CNT; ++l) {
      const char* text = stringTotal[id * LANGUAGE_CNT + l];
      ASSERT_NE(text, nullptr) << "text " << id << " language " << kCodes[l];
      EXPECT_EQ(conversions(text), english) << "text " << id << " language " << kCodes[l] << ": " << text;
    }
  }
}

TEST(TextTable, LanguageCodesAndSheetNamesFollowTheLanguage) {
  // In the order of rows 3 to 7, so German with s = 2 is text 5 and must read
  // "ui_shop_result_de.png".
  const char* const sheets[] = {"ui_ranking_01_", "ui_ranking_02_", "ui_shop_result_", "ui_shop_social_",
                                "ui_option_inapp_"};
  for (int l = 0; l < LANGUAGE_CNT; ++l) {
    SCOPED_TRACE(kCodes[l]);
    EXPECT_STREQ(getText(1, l), kCodes[l]);
    EXPECT_STREQ(getText(2, l), kUpperCodes[l]);
    for (int s = 0; s < 5; ++s) {
      EXPECT_EQ(std::string(getText(3 + s, l)), std::string(sheets[s]) + kCodes[l] + ".png");
    }
  }
}

TEST(TextTable, MultiLineTextsHoldRealNewlines) {
  // 93 to 95 are not among the ids in readTextIds, but their line breaks are checked all the same.
  for (int id : {93, 94, 95, 101}) {
    for (int l = 0; l < LANGUAGE_CNT; ++l) {
      SCOPED_TRACE("text " + std::to_string(id) + " " + kCodes[l]);
      const std::string text = getText(id, l);
      EXPECT_NE(text.find('\n'), std::string::npos);
      // A backslash left in the text would mean that a line break was stored as two characters and
      // would be shown as such.
      EXPECT_EQ(text.find('\\'), std::string::npos);
    }
  }
}

// The names come from the table's name column: every row the game reads has one, no other row
// does, and each stands on the row the code means (a name a line off would show another text).
TEST(TextTable, NamesAreOnTheRowsTheGameReads) {
  // Compares order as well as content, so a missing, extra or misplaced name fails.
  EXPECT_EQ(std::vector<int>(std::begin(TEXT_NAMED_IDS), std::end(TEXT_NAMED_IDS)), readTextIds());
  const struct {
    int id;
    const char* english;
  } cases[] = {
      {TEXT_LANGUAGE_FILE_CODE, "en"},
      {TEXT_LANGUAGE_CODE, "EN"},
      {TEXT_SHOP_PICK_ITEM, "Purchase a special effects item."},
      {TEXT_ITEM_INFO_1, "Let's begin with some easy patterns."},
      {TEXT_ITEM_INFO_6, "Bomb will blow up at the end of connected blocks."},
      {TEXT_TUTORIAL_BASIC_TITLE, "Basic Rule"},
      {TEXT_TUTORIAL_SQUARE_DROPPED, "'Square Bomb' dropped because you connected 5!"},
      {TEXT_TUTORIAL_COLOR_EXPLODES, "'Color Bomb' blows up all blocks of the same color."},
      {TEXT_TUTORIAL_BLOW_UP_BOMBS, "Blow up the bombs by connecting different blocks."},
      {TEXT_NO_COIN, "Not enough coins!"},
      {TEXT_NO_WOBBLET, "Not enough wobblets!"},
      {TEXT_NETWORK_UNSTABLE, "The network is unstable. Please check network connectivity."},
      {TEXT_NO_NETWORK, "Network not found. Please check your network connection."},
      {TEXT_DAY_REWARD, "Today you've received %d coins."},
      {TEXT_COINS_RECEIVED, "You've received %d coins."},
      {TEXT_LOGIN_FOR_TOURNAMENT, "You need to log in to play weekly tournament with your friends!"},
      {TEXT_LOGIN_FOR_WOBBLETS, "You need to log in to request wobblet to your friends!"},
      {TEXT_QUIT_QUESTION, "Quit Game?"},
      {TEXT_FREE_COINS_BUTTON, "GET FREE COINS"},
  };
  for (const auto& c : cases) EXPECT_STREQ(getText(c.id, LANGUAGE_ENGLISH), c.english) << "text " << c.id;
}

TEST(TextTable, EnglishWordingOfTextsWithUnusualSpacing) {
  // A name goes right before 41, and a line feed right after 69: their blanks are part of them.
  EXPECT_STREQ(getText(41, LANGUAGE_ENGLISH), " has sent you wobblets.");
  // The comparison is exact, so trimming the trailing blank in the table fails here.
  EXPECT_STREQ(getText(69, LANGUAGE_ENGLISH), "Congratulate me! ");
  EXPECT_STREQ(getText(101, LANGUAGE_ENGLISH),
               "For a safe log-in, you need restart the application.\nPlease restart application.");
}

}  // namespace
