// The artwork generator: every manifest entry becomes a file from a known maker, the output is
// repeatable and readable, block kinds differ by colour and shape, and bad data costs only itself.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "engine/render/Image.h"
#include "tools/artwork/Generator.h"
#include "tools/artwork/TextDraw.h"
#include "tools/artwork/Writers.h"

namespace {

class ArtworkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new art::DataSet();
    ASSERT_TRUE(art::loadDataSet(BRIMZO_DATA_DIR, *data));
    jobs = new std::vector<art::Job>(art::expandJobs(*data, *expandProblems()));
  }
  static void TearDownTestSuite() {
    delete data;
    delete jobs;
  }
  static std::vector<std::string>* expandProblems() {
    static std::vector<std::string> p;
    return &p;
  }
  static const art::Job& job(const std::string& file) {
    for (const art::Job& j : *jobs)
      if (j.file == file) return j;
    ADD_FAILURE() << "no job for " << file;
    return jobs->front();
  }
  static std::vector<uint8_t> make(const std::string& file) {
    std::vector<uint8_t> bytes;
    std::vector<std::string> problems;
    EXPECT_TRUE(art::makeJob(*data, job(file), bytes, problems)) << file;
    EXPECT_TRUE(problems.empty()) << problems.front();
    return bytes;
  }
  static bz::Image picture(const std::string& file) {
    std::vector<uint8_t> bytes = make(file);
    bz::Image img;
    EXPECT_TRUE(img.initWithImageData(bytes.data(), bytes.size())) << file;
    return img;
  }
  static art::DataSet* data;
  static std::vector<art::Job>* jobs;
};
art::DataSet* ArtworkTest::data = nullptr;
std::vector<art::Job>* ArtworkTest::jobs = nullptr;

TEST_F(ArtworkTest, EveryManifestEntryHasAFileAndAKnownMaker) {
  EXPECT_TRUE(data->problems.empty()) << data->problems.front();
  EXPECT_TRUE(expandProblems()->empty()) << expandProblems()->front();
  std::set<std::string> files;
  for (const art::Job& j : *jobs) {
    EXPECT_TRUE(files.insert(j.file).second) << "two jobs write " << j.file;
    std::string name;
    std::vector<std::string> args;
    art::splitMakerName(j.maker, name, args);
    const art::MakerRegistry& r = art::makers();
    bool known = j.width > 0 ? r.pictures.count(name) > 0 : r.texts.count(name) + r.sounds.count(name) > 0;
    EXPECT_TRUE(known) << j.file << ": maker " << j.maker;
  }
  // Per-language entries become one file each: the hub sheets by their text-table names.
  for (const char* f : {"ui_ranking_01_en.png", "ui_ranking_01_kr.png", "ui_shop_social_de.png", "remove_ads_jp.png",
                        "face_01.png", "block_back.png", "eft_000.png", "eft_001.png", "loading_01.png",
                        "bg_stars.plist", "particle1.plist", "bgm01.ogg", "bgm_play.ogg", "block_11.ogg"}) {
    EXPECT_TRUE(files.count(f)) << f;
  }
}

TEST_F(ArtworkTest, OutputIsRepeatableAndHasTheDeclaredSize) {
  EXPECT_EQ(make("a_01.png"), make("a_01.png"));
  EXPECT_EQ(make("exp_max.ogg"), make("exp_max.ogg"));
  for (const char* f : {"face_02.png", "time_bar_green.png", "num_combo.png", "ui_option_inapp_fr.png"}) {
    bz::Image img = picture(f);
    EXPECT_EQ(img.width(), job(f).width) << f;
    EXPECT_EQ(img.height(), job(f).height) << f;
  }
}

TEST_F(ArtworkTest, PerLanguageSheetsCarryTheirOwnWords) {
  EXPECT_NE(make("ui_shop_social_en.png"), make("ui_shop_social_de.png"));
  EXPECT_NE(make("tournament_en.png"), make("tournament_jp.png"));
}

// A word too long for its button shrinks until it fits; past half the size the button's height
// allows it is no longer readable at 2 pixels a point. (A maker argument cut at its first blank
// shows up elsewhere: the guest log-in button must read LOG IN, not LOG.)
TEST_F(ArtworkTest, EveryWordFitsItsPictureAtAReadableSize) {
  EXPECT_EQ(job("offline_02.png").maker, "pill_button:LOG IN");
  EXPECT_EQ(job("getcoins_02.png").maker, "pill_button:GET FREE COINS");
  std::string file;
  std::vector<std::string> squeezed;
  int words = 0;
  art::setTextFitObserver([&](const std::string& text, art::Box, float heightSize, float drawn) {
    if (text.size() < 2) return;  // a glyph cell of a digit strip, drawn to its own measure
    ++words;
    if (drawn < heightSize * 0.5f)
      squeezed.push_back(file + ": \"" + text + "\" at " + std::to_string(drawn) + " of " + std::to_string(heightSize));
  });
  for (const art::Job& j : *jobs) {
    if (j.width == 0) continue;
    file = j.file;
    std::vector<uint8_t> bytes;
    std::vector<std::string> problems;
    art::makeJob(*data, j, bytes, problems);
  }
  art::setTextFitObserver(nullptr);
  EXPECT_GT(words, 500);  // every language's buttons and captions were drawn
  std::string list;
  for (const std::string& s : squeezed) list += "\n  " + s;
  EXPECT_TRUE(squeezed.empty()) << squeezed.size() << " words squeezed:" << list;
}

// The game writes white and light labels straight onto these pictures.
TEST_F(ArtworkTest, PicturesUnderWhiteLabelsAreDark) {
  for (const char* f : {"popup_01.png", "popup_02.png", "popup_03.png", "option_08.png", "shop_info.png",
                        "inapp_07.png", "help_01.png", "ranking_box.png"}) {
    bz::Image img = picture(f);
    double sum = 0;
    long n = 0;
    // Translucent panels are seen over the popups' dimmed scene, taken as a dark grey.
    for (size_t i = 0; i + 3 < img.rgba().size(); i += 4) {
      const double a = img.rgba()[i + 3] / 255.0;
      if (a < 0.5) continue;
      const double l = (0.2126 * img.rgba()[i] + 0.7152 * img.rgba()[i + 1] + 0.0722 * img.rgba()[i + 2]) / 255;
      sum += a * l + (1 - a) * 0.2;
      ++n;
    }
    ASSERT_GT(n, 0) << f;
    EXPECT_LT(sum / n, 0.45) << f << ": too light for white text";
  }
}

// Where pictures meet what is laid over or under them: windows that must stay clear, panels that
// must hide what is below, boxes light enough for the dark digits drawn on them. Boxes are in the
// picture's pixels (a sheet region's own pixels for a UI region), y down.
TEST_F(ArtworkTest, PicturesLeaveRoomForWhatTheScreensLayOnThem) {
  enum class Want { Clear, Opaque, Light };
  struct Case {
    const char* what;
    const char* file;    // a whole picture, or "" for a UI region of the English sheets
    const char* region;  // the UI region's name
    art::Box box;
    Want want;
  };
  const Case cases[] = {
      {"the shop's level display shows through the status strip",
       "ranking_box_heart.png",
       "",
       {392, 28, 632, 88},
       Want::Clear},
      {"the guest panel hides the ranking rows under its message",
       "offline_01.png",
       "",
       {192, 60, 592, 260},
       Want::Opaque},
      {"the guest's log-in button below the panel is not dimmed",
       "offline_01.png",
       "",
       {252, 362, 388, 426},
       Want::Clear},
      {"no ranking digits peek out beside the guest's log-in button",
       "offline_01.png",
       "",
       {196, 370, 218, 420},
       Want::Opaque},
      {"nor above it", "offline_01.png", "", {260, 336, 380, 352}, Want::Opaque},
      {"a message's last line can run over the separator", "dotline.png", "", {53, 0, 453, 10}, Want::Clear},
      {"saving badges keep below the coin shop's ads line", "inappsave_01.png", "", {0, 0, 456, 44}, Want::Clear},
      {"the experience bar shows through the level box", "", "UI_LEVEL_BOX", {56, 14, 212, 26}, Want::Clear},
      {"the level digits sit on a light box", "", "UI_LEVEL_BOX", {16, 4, 44, 30}, Want::Light},
      {"the coin digits sit on a light box", "", "UI_COIN_BOX_MIDDLE", {0, 10, 132, 40}, Want::Light},
      {"the check-in title keeps clear of the caption below it", "", "UI_CHECKIN_TITLE", {0, 42, 440, 60}, Want::Clear},
      {"the check-in stamp keeps clear of the caption above", "", "UI_CHECKIN_STAMP", {0, 0, 88, 20}, Want::Clear},
      {"the picture backing never shows beside the mailbox border",
       "",
       "UI_PICTURE_FRAME",
       {0, 0, 88, 88},
       Want::Clear},
      {"last week's black new-week notice sits on a light band",
       "ranking_box_yourscore.png",
       "",
       {40, 8, 600, 58},
       Want::Light},
      // The star's corner lies 24 x 22.5 points left of and below the level digits' centre.
      {"the level digits sit on the experience star", "", "UI_EXP_STAR", {44, 31, 52, 39}, Want::Opaque},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = c.file;
    int ox = 0, oy = 0;
    if (file.empty()) {
      const art::UiRegion* region = nullptr;
      for (const art::UiRegion& r : data->uiRegions)
        if (r.name == c.region) region = &r;
      ASSERT_NE(region, nullptr) << c.region;
      const art::UiSheet* sheet = data->sheet(region->sheet);
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(region->sheet.rfind("text:", 0), 0u) << "the cases name regions of the language sheets";
      file = data->text(std::stoi(region->sheet.substr(5)), art::kEnglish);
      ox = region->x * sheet->pixelsPerUnit;
      oy = region->y * sheet->pixelsPerUnit;
    }
    bz::Image img = picture(file);
    ASSERT_GE(img.width(), ox + static_cast<int>(c.box.x1));
    ASSERT_GE(img.height(), oy + static_cast<int>(c.box.y1));
    int maxAlpha = 0, minAlpha = 255, inked = 0;
    double luma = 0;
    for (int y = oy + static_cast<int>(c.box.y0); y < oy + static_cast<int>(c.box.y1); ++y)
      for (int x = ox + static_cast<int>(c.box.x0); x < ox + static_cast<int>(c.box.x1); ++x) {
        const uint8_t* p = &img.rgba()[(static_cast<size_t>(y) * img.width() + x) * 4];
        maxAlpha = std::max<int>(maxAlpha, p[3]);
        minAlpha = std::min<int>(minAlpha, p[3]);
        if (p[3] > 128) {
          ++inked;
          luma += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255;
        }
      }
    switch (c.want) {
      case Want::Clear:
        EXPECT_LE(maxAlpha, 8);
        break;
      case Want::Opaque:
        EXPECT_GE(minAlpha, 250);
        break;
      case Want::Light:
        ASSERT_GT(inked, 0);
        EXPECT_GT(luma / inked, 0.75);
        break;
    }
  }
}

// The popups stack the list band and a cut of its top into one panel: the band's last row meets
// its own first row, so the two must match for no seam to cross the list.
TEST_F(ArtworkTest, TheListBandStacksWithoutASeam) {
  bz::Image img = picture("ranking_box.png");
  ASSERT_GT(img.height(), 1);
  const size_t x = static_cast<size_t>(img.width() / 2);
  const uint8_t* top = &img.rgba()[x * 4];
  const uint8_t* bottom = &img.rgba()[((static_cast<size_t>(img.height()) - 1) * img.width() + x) * 4];
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(top[k], bottom[k], 1) << "channel " << k;
}

// The wobblet offers: the popup shows only a price beside each card, so the card says what it
// gives, and its hearts sit in the middle of their half rather than on the card's floor.
TEST_F(ArtworkTest, WobbletOffersShowTheirHeartsCentredAndWhatTheyGive) {
  for (const char* name : {"UI_WOBBLET_OFFER_1", "UI_WOBBLET_OFFER_2", "UI_WOBBLET_OFFER_3"}) {
    SCOPED_TRACE(name);
    const art::UiRegion* region = nullptr;
    for (const art::UiRegion& r : data->uiRegions)
      if (r.name == name) region = &r;
    ASSERT_NE(region, nullptr);
    const art::UiSheet* sheet = data->sheet(region->sheet);
    ASSERT_NE(sheet, nullptr);
    bz::Image img = picture(data->text(std::stoi(region->sheet.substr(5)), art::kEnglish));
    const int ox = region->x * sheet->pixelsPerUnit, oy = region->y * sheet->pixelsPerUnit;
    const int w = region->w * sheet->pixelsPerUnit, h = region->h * sheet->pixelsPerUnit;
    // Heart and count pink, well inside the card's rim.
    auto pink = [&](int x, int y) {
      const uint8_t* p = &img.rgba()[(static_cast<size_t>(oy + y) * img.width() + ox + x) * 4];
      return p[3] > 200 && p[0] > 180 && p[1] < 140;
    };
    int top = h, bottom = -1, countInk = 0;
    for (int y = 14; y < h - 14; ++y)
      for (int x = 14; x < w - 14; ++x) {
        if (!pink(x, y)) continue;
        if (x < w / 2) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        } else {
          ++countInk;
        }
      }
    ASSERT_GE(bottom, top) << "no hearts";
    EXPECT_NEAR((top + bottom) / 2.0, h / 2.0, h * 0.08) << "hearts from " << top << " to " << bottom;
    EXPECT_GT(countInk, 100) << "no count beside the hearts";
  }
}

// Ink (alpha above half) of a picture, as a mask.
std::vector<bool> ink(const bz::Image& img) {
  std::vector<bool> m(static_cast<size_t>(img.width()) * img.height());
  for (size_t i = 0; i < m.size(); ++i) m[i] = img.rgba()[i * 4 + 3] > 128;
  return m;
}

TEST_F(ArtworkTest, BlockKindsDifferByColourAndByShape) {
  const char* gems[5] = {"a_01.png", "b_01.png", "c_01.png", "d_01.png", "e_01.png"};
  std::vector<std::vector<bool>> masks;
  std::vector<std::array<double, 3>> colours;
  for (const char* g : gems) {
    bz::Image img = picture(g);
    masks.push_back(ink(img));
    std::array<double, 3> sum{};
    int n = 0;
    for (size_t i = 0; i < masks.back().size(); ++i) {
      if (!masks.back()[i]) continue;
      for (int c = 0; c < 3; ++c) sum[c] += img.rgba()[i * 4 + c];
      ++n;
    }
    ASSERT_GT(n, 1000) << g;
    for (double& s : sum) s /= n;
    colours.push_back(sum);
  }
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) {
      size_t differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
      EXPECT_GT(differ, masks[a].size() / 20) << gems[a] << " and " << gems[b] << " have nearly one outline";
      double d = std::fabs(colours[a][0] - colours[b][0]) + std::fabs(colours[a][1] - colours[b][1]) +
                 std::fabs(colours[a][2] - colours[b][2]);
      EXPECT_GT(d, 60) << gems[a] << " and " << gems[b] << " have nearly one colour";
    }
}

TEST_F(ArtworkTest, DigitStripsKeepTheirCellGeometry) {
  // Score digits: ten 29-point cells from 0, the comma at 300; nothing between 290 and 300.
  bz::Image img = picture("num_score.png");
  auto inkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = x0; x < x1; ++x) n += img.rgba()[(static_cast<size_t>(y) * img.width() + x) * 4 + 3] > 64;
    return n;
  };
  for (int d = 0; d < 10; ++d) EXPECT_GT(inkIn(d * 58 + 4, d * 58 + 54), 100) << "digit " << d;
  EXPECT_EQ(inkIn(580, 600), 0);
  EXPECT_GT(inkIn(600, 622), 20) << "comma";
}

TEST_F(ArtworkTest, SoundsAreRealOggVorbis) {
  for (const char* f : {"bgm02.ogg", "go.ogg", "block_01.ogg"}) {
    std::vector<uint8_t> bytes = make(f);
    std::string path = ::testing::TempDir() + "/artgen-" + f;
    ASSERT_TRUE(art::writeIfChanged(path, bytes));
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0) << f;
    vorbis_info* vi = ov_info(&vf, -1);
    EXPECT_EQ(vi->channels, 1);
    EXPECT_EQ(vi->rate, 22050);
    double seconds = ov_time_total(&vf, -1);
    EXPECT_GT(seconds, 0.05) << f;
    if (std::string(f).rfind("bgm", 0) == 0) {
      EXPECT_GT(seconds, 4) << "music loops run for bars, not a blip";
    }
    ov_clear(&vf);
  }
}

TEST(ArtworkData, ABadLineCostsOnlyItsOwnFile) {
  std::string dir = ::testing::TempDir() + "/artgen-bad";
  std::filesystem::create_directories(dir + "/artwork");
  std::ofstream(dir + "/artwork/manifest.txt") << "# test\n"
                                                  "good.png 8 8 coin   a coin\n"
                                                  "huge.png 99999 8 coin  too big\n"
                                                  "odd.png 8 8 no_such_maker  nobody draws this\n"
                                                  "short\n"
                                                  "ui.png ui ui coin  not in the sheet table\n";
  art::DataSet d;
  ASSERT_TRUE(art::loadDataSet(dir, d));
  EXPECT_EQ(d.manifest.size(), 3u);  // good, odd and ui; huge and short are refused
  std::vector<std::string> problems;
  std::vector<art::Job> jobs = art::expandJobs(d, problems);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(problems.size(), 1u);  // ui.png has no sheet row
  std::vector<uint8_t> bytes;
  problems.clear();
  EXPECT_TRUE(art::makeJob(d, jobs[1], bytes, problems));
  EXPECT_FALSE(bytes.empty()) << "an unknown maker still leaves a picture the game can load";
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no_such_maker"), std::string::npos);
}

TEST(ArtworkData, QuotedMakerWordsKeepTheirBlanks) {
  std::string dir = ::testing::TempDir() + "/artgen-quoted-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir + "/artwork");
  std::ofstream(dir + "/artwork/manifest.txt") << "login.png 8 8 pill_button:\"LOG IN\"  log-in button\n"
                                                  "three.png 8 8 tag:\"ONE  TWO THREE\"\n"
                                                  "open.png 8 8 tag:\"NEW ITEM  never closed\n"
                                                  "plain.png 8 8 ribbon:NEW!  a ribbon\n";
  art::DataSet d;
  ASSERT_TRUE(art::loadDataSet(dir, d));
  ASSERT_EQ(d.manifest.size(), 3u);  // the unclosed quote costs its own line only
  EXPECT_EQ(d.manifest[0].maker, "pill_button:LOG IN");
  EXPECT_EQ(d.manifest[0].description, "log-in button");
  EXPECT_EQ(d.manifest[1].maker, "tag:ONE TWO THREE");
  EXPECT_EQ(d.manifest[2].maker, "ribbon:NEW!");
  bool reported = false;
  for (const std::string& p : d.problems) reported |= p.find("open.png") != std::string::npos;
  EXPECT_TRUE(reported);
  std::filesystem::remove_all(dir);
}

TEST(ArtworkData, MakerNamesSplitAtColons) {
  std::string name;
  std::vector<std::string> args;
  art::splitMakerName("pill_button:GET FREE COINS", name, args);
  EXPECT_EQ(name, "pill_button");
  EXPECT_EQ(args, std::vector<std::string>{"GET FREE COINS"});
  art::splitMakerName("halo:3:0", name, args);
  EXPECT_EQ(args, (std::vector<std::string>{"3", "0"}));
  art::splitMakerName("coin", name, args);
  EXPECT_TRUE(args.empty());
}

}  // namespace
