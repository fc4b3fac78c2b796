// Friends' pictures: cache names cut from addresses, the download's outcomes (picture, not a
// picture, refused), the file cache, and the placeholder that stays whenever something fails.
#include "src/bridge/pictures/RemotePictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/testing/HeadlessFixture.h"
#include "src/ui/sprites/UiTables.h"
#include "tests/bridge/BridgeTestSupport.h"
#include "tests/engine/services/support/LoopbackHttpsServer.h"

namespace {

// Catches picture requests in a list instead of sending them, so a test plays the server by
// calling pictureArrived with a status and bytes. Every test starts without a cache folder;
// whether a request is caught then tells if a picture came from the file cache or had to be
// fetched.
class RemotePicturesTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    checkSurvivors_ = false;
    bz::setLogSink([](const std::string&) {});
    dir = ::testing::TempDir() + "brimzo_pictures_" + std::to_string(::getpid()) + "/";
    // A file left by an earlier run would count as a cached picture and suppress a request that a
    // test waits for.
    std::filesystem::remove_all(dir);
    bz::FileUtils::shared().setWritablePath(dir);
    // The list holds counted references, so a request stays alive after the sender returns and can
    // be inspected or completed later.
    setRemotePictureSender([this](bz::HttpRequest* r) { requests.push_back(r); });
    // A fixed seed makes the drand48 family give the same numbers on every run.
    srand48(3);
  }
  void TearDown() override {
    // The sender captures this fixture, so it has to be gone before the fixture is. Clearing the
    // requests also lets go of the sprites that their completions hold.
    setRemotePictureSender(nullptr);
    requests.clear();
    bz::Director::getInstance()->reset();
    bz::setLogSink(nullptr);
    std::filesystem::remove_all(dir);
    BridgeTest::TearDown();
  }

  // Makes a real PNG of one flat colour by saving it to a file and reading the bytes back. The
  // file is removed again, so the folder holds nothing the code under test did not write.
  std::vector<uint8_t> pngBytes(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0xC8);
    bz::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), width, height));
    const std::string file = dir + "made.png";
    // SetUp removed the folder, and a test may need bytes before anything has been cached.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image.saveToPng(file));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(bz::FileUtils::readFile(file, bytes));
    std::filesystem::remove(file);
    return bytes;
  }
  bz::HeadlessFixture fixture;
  std::string dir;
  std::vector<bz::RefPtr<bz::HttpRequest>> requests;
};

TEST(RemotePictureNames, SplitAndCacheNames) {
  struct SplitCase {
    std::string text;
    std::vector<std::string> items;
  };
  // An empty piece is kept at the front or in the middle but not at the end: "/x" gives two
  // pieces, and "a/b/" gives two rather than three. An empty text gives none at all.
  const SplitCase splits[] = {
      {"a/b/c", {"a", "b", "c"}}, {"a//b", {"a", "", "b"}}, {"a/b/", {"a", "b"}}, {"", {}}, {"/x", {"", "x"}},
  };
  for (const SplitCase& c : splits) EXPECT_EQ(split(c.text, '/'), c.items) << c.text;

  // Cache names come from the whole address: 16 hex digits, the same for the same address, apart
  // for addresses that only differ before their last element, and never a path of their own.
  const std::string addresses[] = {
      "https://pics.example/u/1001/picture",
      "https://pics.example/u/2002/picture",
      "https://pics.example/u/77/",
      "https://pics.example/u/77",
      "https://pics.example/..",
      "https://pics.example/pic?size=large",
      "../../settings.txt",
      "https://pics.example/" + std::string(3000, 'n'),
  };
  std::set<std::string> seen;
  for (const std::string& a : addresses) {
    const std::string name = remotePictureFileName(a);
    EXPECT_EQ(name.size(), 16u) << a;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_EQ(remotePictureFileName(a), name) << a;
    seen.insert(name);
  }
  // As many names as addresses means no two collided, including the pair that differs by a final
  // slash.
  EXPECT_EQ(seen.size(), std::size(addresses));
  EXPECT_EQ(remotePictureFileName(""), "");
}

TEST_F(RemotePicturesTest, APictureReplacesThePlaceholderAndIsCached) {
  AsyncSprite* first = AsyncSprite::create();
  ASSERT_NE(first->sprite, nullptr);
  // The one child is the placeholder. The count stays 1 after the picture arrives, so the old
  // sprite is removed and not covered.
  EXPECT_EQ(first->getChildren().size(), 1u);
  first->startDownload("", true);
  EXPECT_TRUE(requests.empty()) << "an empty address keeps the placeholder";

  const std::string address = "https://pics.example/u/77/settings.txt";
  first->startDownload(address, true);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]->url(), address);
  EXPECT_EQ(requests[0]->method(), bz::HttpRequest::Method::Get);
  // The cache is its own folder, under a name of its own: this address cannot reach the settings.
  EXPECT_EQ(first->path, dir + "friend_pictures/" + remotePictureFileName(address));
  first->startDownload(address, true);
  EXPECT_EQ(requests.size(), 1u) << "one request per sprite";

  // Kept for comparison: a different pointer afterwards shows that the sprite itself was
  // exchanged.
  bz::Node* placeholder = first->sprite;
  first->pictureArrived(200, pngBytes(40, 20));
  ASSERT_NE(first->sprite, placeholder);
  EXPECT_EQ(first->getChildren().size(), 1u);
  EXPECT_FALSE(first->sprite->getTexture()->isPlaceholder());
  // The picture is fitted by width to a table rectangle less 6 units. At 40 wide, the scale is
  // that width divided by 40.
  EXPECT_FLOAT_EQ(first->getScale(), (uiRectGet(93).size.width - 6) / first->sprite->getContentSize().width);
  EXPECT_TRUE(exists(first->path));

  // A second sprite for the same address shows the file at once.
  AsyncSprite* second = AsyncSprite::create();
  // The picture has to be there when this call returns, as no answer is delivered to this sprite.
  second->startDownload(address, true);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_FALSE(second->sprite->getTexture()->isPlaceholder());
  EXPECT_EQ(second->getChildren().size(), 1u);
}

TEST_F(RemotePicturesTest, FailedOrMalformedDownloadsKeepThePlaceholder) {
  struct Case {
    const char* label;
    long status;
    std::vector<uint8_t> body;
    bool written;  // with save set, the bytes of a 200 answer are kept whatever they are
  };
  std::vector<uint8_t> truncated = pngBytes(8, 8);
  // Half of the file still begins with the PNG signature, so a look at the first bytes would
  // accept it and the decoder has to refuse it.
  truncated.resize(truncated.size() / 2);
  // Whether a file is written depends on the status and the byte count, not on the content. The
  // last two cases go one past a limit: one byte too many is not written, while one pixel too wide
  // is written but not shown.
  const Case cases[] = {
      {"not a picture", 200, {'<', 'h', 't', 'm', 'l', '>'}, true},
      {"truncated picture", 200, truncated, true},
      {"empty body", 200, {}, true},
      {"not found", 404, {'n', 'o'}, false},
      {"transfer failed", 0, {}, false},
      {"too large", 200, std::vector<uint8_t>(kRemotePictureMaxBytes + 1, 0x89), false},
      {"too many pixels", 200, pngBytes(kRemotePictureMaxSide + 1, 1), true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AsyncSprite* s = AsyncSprite::create();
    // A new address for each case, so that no case finds the file of the one before. The first
    // case leaves its unreadable file under case0.png, which is used again below.
    s->startDownload("https://pics.example/case" + std::to_string(n++) + ".png", true);
    bz::Node* placeholder = s->sprite;
    s->pictureArrived(c.status, c.body);
    EXPECT_EQ(s->sprite, placeholder);
    // The scale is touched only when a picture is shown, so the placeholder keeps its own size.
    EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    EXPECT_EQ(exists(s->path), c.written);
  }

  // A cached file that is not a picture is fetched again (the cache is never cleared, so it would
  // otherwise hide the friend's picture for good), and the new bytes replace it.
  AsyncSprite* again = AsyncSprite::create();
  const size_t before = requests.size();
  again->startDownload("https://pics.example/case0.png", true);
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back()->url(), "https://pics.example/case0.png");
  again->pictureArrived(200, pngBytes(8, 8));
  EXPECT_FALSE(again->sprite->getTexture()->isPlaceholder());
  AsyncSprite* third = AsyncSprite::create();
  third->startDownload("https://pics.example/case0.png", true);
  // The one extra request belongs to the sprite before; this one is served from the replaced file.
  EXPECT_EQ(requests.size(), before + 1) << "the repaired file is used";
  EXPECT_FALSE(third->sprite->getTexture()->isPlaceholder());
}

// Two friends whose picture addresses end alike each keep their own picture.
TEST_F(RemotePicturesTest, AddressesThatEndAlikeKeepTheirOwnFiles) {
  const std::string a = "https://pics.example/u/1001/picture";
  const std::string b = "https://pics.example/u/2002/picture";
  AsyncSprite* first = AsyncSprite::create();
  first->startDownload(a, true);
  first->pictureArrived(200, pngBytes(40, 20));
  AsyncSprite* second = AsyncSprite::create();
  second->startDownload(b, true);
  ASSERT_EQ(requests.size(), 2u) << "the other friend's file must not stand in";
  EXPECT_NE(second->path, first->path);
  second->pictureArrived(200, pngBytes(10, 30));
  EXPECT_TRUE(exists(first->path));
  EXPECT_TRUE(exists(second->path));

  // The two pictures differ in size, so the size shows which file was read. No further request is
  // allowed, so both must come from the cache.
  const struct {
    std::string address;
    float width, height;
  } again[] = {{a, 40, 20}, {b, 10, 30}};
  for (const auto& c : again) {
    AsyncSprite* s = AsyncSprite::create();
    s->startDownload(c.address, true);
    EXPECT_EQ(requests.size(), 2u) << c.address;
    EXPECT_EQ(s->sprite->getContentSize(), bz::Size(c.width, c.height)) << c.address;
  }
}

TEST_F(RemotePicturesTest, UnsavedPicturesAreShownButNotWritten) {
  AsyncSprite* t = AsyncSprite::create();
  t->startDownload("https://pics.example/pic?user=5", false);
  ASSERT_EQ(requests.size(), 1u);
  // Without saving there is no path, and the bytes go straight from the answer to the sprite.
  EXPECT_EQ(t->path, "");
  t->pictureArrived(200, pngBytes(16, 16));
  EXPECT_FALSE(t->sprite->getTexture()->isPlaceholder());
  EXPECT_FALSE(std::filesystem::exists(dir + "friend_pictures"));
}

TEST_F(RemotePicturesTest, TheSpriteOutlivesItsSceneWhileTheRequestRuns) {
  long live = 0;
  {
    AsyncSprite* s = AsyncSprite::create();
    s->startDownload("https://pics.example/late.png", false);
    bz::AutoreleasePool::current().drain();  // nothing holds it now but the request
    // Counted after the drain, while the request still keeps the sprite alive, so that the drop at
    // the end can be measured.
    live = bz::Ref::liveCount();
  }
  ASSERT_EQ(requests.size(), 1u);
  // The completion still finds its sprite.
  requests[0]->completion()(nullptr, nullptr);
  requests.clear();
  bz::AutoreleasePool::current().drain();
  // Releasing the request frees the sprite it held, so fewer objects are left than before.
  EXPECT_LT(bz::Ref::liveCount(), live);
}

TEST_F(RemotePicturesTest, FriendPixelsBecomeASpriteOrTheDefaultPicture) {
  // 4 x 4 pixels of 4 bytes, 64 in all. This matches the size given for "f1", while "f2" claims a
  // width of 0 for the same bytes and so cannot become a picture.
  const std::vector<uint8_t> px(4 * 4 * 4, 0x55);
  rankImageList->addObject(RankingImageObject::create("f1", px.data(), px.size(), 4, 4, "Ana"));
  rankImageList->addObject(RankingImageObject::create("f2", px.data(), px.size(), 0, 4, "Bo"));
  bz::Sprite* f1 = rankImageSprite("f1");
  ASSERT_NE(f1, nullptr);
  EXPECT_FALSE(f1->getTexture()->isPlaceholder());
  // An entry with an unusable size and an id with no entry at all end alike: the caller gets the
  // default picture and not null.
  for (const char* id : {"f2", "nobody"}) {
    bz::Sprite* fallback = rankImageSprite(id);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getTexture(), bz::TextureCache::shared().textureForKey("singlecha_04.png")) << id;
  }
}

// The shared client may hold other time-outs; a picture download sets 15 seconds for connecting
// and 15 for each silence before it goes out.
TEST_F(RemotePicturesTest, DownloadsGoOutWithFifteenSecondConnectAndReadTimeOuts) {
  setRemotePictureSender(nullptr);  // the real transport
  bz::HttpClient& client = bz::HttpClient::shared();
  // Values far from 15 seconds, so the ones found after the download can only have been set by it.
  client.setConnectTimeout(std::chrono::milliseconds(1));
  client.setReadTimeout(std::chrono::milliseconds(1));
  AsyncSprite* s = AsyncSprite::create();
  bz::Node* placeholder = s->sprite;
  // Nothing listens on this port, so the connection is refused without leaving the machine.
  s->startDownload("https://127.0.0.1:" + std::to_string(bz::test::closedLoopbackPort()) + "/p.png", false);
  EXPECT_EQ(s->requestsSent, 1);
  EXPECT_EQ(client.connectTimeout(), std::chrono::seconds(15));
  EXPECT_EQ(client.readTimeout(), std::chrono::seconds(15));
  // An upper limit, so that a request that does not end becomes a failed check and not a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    // Completions are run from this loop, on the test's own thread; the short sleep leaves the
    // transfer time to finish.
    bz::HttpClient::dispatchCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(client.pendingCount(), 0u);
  EXPECT_EQ(s->sprite, placeholder) << "a refused connection keeps the placeholder";
  // The client is shared by the whole process, so it is shut down here and not left running for
  // later tests.
  client.shutdown();
}

}  // namespace
