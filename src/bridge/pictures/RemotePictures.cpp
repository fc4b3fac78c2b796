/*
 * Turns picture data into sprites along three separate routes: a GET or its disk cache, raw pixels
 * kept per friend, and one shared bitmap. A download runs from startDownload through the sender to
 * pictureArrived, which stores the bytes if asked, decodes them and swaps the shown child; a
 * readable cache file ends that path before any request. The texture cache is shared by the first
 * two routes, and its keys keep them apart: the full file path, "remote:" plus the address, or
 * "friend:" plus the id. The shared bitmap never becomes a texture here and is only checked,
 * reordered and stored.
 */
#include "src/bridge/pictures/RemotePictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "src/state/AppState.h"
#include "src/ui/sprites/UiTables.h"

BitmapQuorp bitmapQuorp;

namespace {

constexpr int kPictureFrameUiId = 93;  // the frame friends' pictures sit in
constexpr float kPictureFrameMargin = 6;
constexpr int64_t kMaxBitmapSide = 4096;

// Function-local static, built on first use, so a sender can be installed at any point of
// start-up. The reference lets one accessor serve both the setter and startDownload.
RemotePictureSender& senderHook() {
  static RemotePictureSender sender;
  return sender;
}

// The time-outs belong to the shared client, not to the request, so they are set again before each
// default send.
void sendDefault(bz::HttpRequest* request) {
  bz::HttpClient& client = bz::HttpClient::shared();
  client.setTimeoutForConnect(kRemotePictureTimeoutSeconds);
  client.setTimeoutForRead(kRemotePictureTimeoutSeconds);
  client.send(request);
}

// FNV-1a, 64 bits: spreads every byte of an address over the name.
uint64_t addressHash(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  // The unsigned loop variable matters: with a signed char, bytes above 127 would be sign-extended
  // and flip the upper bits of h as well.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// width * height * 4 when both sides are positive and the product stays within `limit`; else -1.
int64_t pixelBytes(int32_t width, int32_t height, int64_t limit) {
  if (width <= 0 || height <= 0) return -1;
  const int64_t pixels = static_cast<int64_t>(width) * height;  // below 2^62: no overflow
  // Dividing the limit keeps the comparison clear of overflow. With a limit of 100000, 158 x 158
  // is 24964 pixels and gives 99856 bytes; 159 x 159 is 25281 pixels, above 25000, and gives -1.
  return pixels <= limit / 4 ? pixels * 4 : -1;
}

// Decodes `bytes` into a texture registered under `key`; null when they are not a picture of an
// acceptable size.
bz::Texture2D* pictureTexture(const uint8_t* data, size_t size, const std::string& key) {
  // The encoded size is bounded before decoding; the sides are known only after it, so they are
  // checked below, before a texture is made.
  if (size == 0 || size > kRemotePictureMaxBytes) return nullptr;
  bz::Image image;
  if (!image.initWithImageData(data, size)) return nullptr;
  if (image.width() > kRemotePictureMaxSide || image.height() > kRemotePictureMaxSide) {
    bz::log("remote picture: %d x %d is too large, keeping the placeholder", image.width(), image.height());
    return nullptr;
  }
  return bz::TextureCache::shared().addImage(image, key);
}

// The cached picture `fileName` through the texture cache; null when the file cannot be read or
// is not a picture.
bz::Texture2D* cachedPictureTexture(const std::string& fileName) {
  const std::string full = remotePictureCachePath(fileName);
  bz::TextureCache& cache = bz::TextureCache::shared();
  bz::Texture2D* texture = cache.textureForKey(full);
  // An entry the cache reports as a placeholder does not count as a hit: the file is read and
  // registered under the same key.
  if (texture && !cache.isPlaceholder(full)) return texture;
  std::vector<uint8_t> bytes;
  if (!bz::FileUtils::readFile(full, bytes)) return nullptr;
  return pictureTexture(bytes.data(), bytes.size(), full);
}

}  // namespace

bz::Sprite* remotePicturePlaceholder() {
  char name[32];
  // The remainder is 0 to 6, so the number is 1 to 7: a draw of 20 leaves 6 and names
  // "singlecha_07.png".
  std::snprintf(name, sizeof name, "singlecha_0%d.png", static_cast<int>(1 + lrand48() % 7));
  return bz::Sprite::create(name);
}

// ---------------------------------------------------------------- AsyncSprite

AsyncSprite* AsyncSprite::create() {
  auto* node = new AsyncSprite();
  node->init();
  return bz::autoreleased(node);
}

bool AsyncSprite::init() {
  show(remotePicturePlaceholder());
  return true;
}

// A null picture leaves the current child in place, so a failed sprite creation never blanks the
// node. Otherwise the old child is detached first, which keeps one picture shown at a time.
void AsyncSprite::show(bz::Sprite* picture) {
  if (!picture) return;
  if (sprite) sprite->removeFromParent();
  sprite = picture;
  addChild(sprite);
}

void AsyncSprite::startDownload(const std::string& address, bool saveFlag) {
  if (address.empty()) return;
  if (address.size() > kRemotePictureMaxAddress) {
    bz::log("remote picture: address of %zu bytes refused", address.size());
    return;
  }
  // Must stay ahead of the assignments below: a pending completion still reads save, path and
  // address_. A failed request counts too, so it is not retried by this sprite, while a cache hit
  // leaves the counter at 0.
  if (requestsSent > 0) return;  // one request per sprite
  save = saveFlag;
  address_ = address;
  // An earlier cache hit may have left a path here; pictureArrived takes an empty one to mean that
  // the texture is keyed by address.
  path.clear();
  if (save) {
    const std::string fileName = remotePictureFileName(address);
    if (!fileName.empty()) {
      path = remotePictureCachePath(fileName);
      if (exists(path)) {
        // A file that no longer decodes (a cut transfer, a portal page answered with 200) would
        // keep the placeholder for good, since the cache is never cleared: fetch it again.
        if (bz::Texture2D* cached = cachedPictureTexture(fileName)) {
          show(bz::Sprite::createWithTexture(cached));
          return;
        }
      }
    }
  }
  bz::HttpRequest* request = bz::HttpRequest::create();
  request->setMethod(bz::HttpRequest::Method::Get);
  request->setUrl(address);
  request->setTag("remote picture");
  // Picture addresses may redirect to a content host (never from https down to http).
  request->setFollowRedirects(true);
  bz::RefPtr<AsyncSprite> self(this);  // kept alive for the request
  request->setCompletion(
      [self](bz::HttpClient* sender, bz::HttpResponse* response) { self->onHttpRequestCompleted(sender, response); });
  // Counted before the send, so a sender that completes at once, or calls back into startDownload,
  // already finds the request recorded.
  ++requestsSent;
  if (senderHook()) {
    senderHook()(request);
  } else {
    sendDefault(request);
  }
}

void AsyncSprite::onHttpRequestCompleted(bz::HttpClient*, bz::HttpResponse* response) {
  if (!response) return;
  pictureArrived(response->status(), response->body());
}

void AsyncSprite::pictureArrived(long status, const std::vector<uint8_t>& body) {
  if (status != 200) {
    bz::log("remote picture: status %ld, keeping the placeholder", status);
    return;
  }
  // pictureTexture has the same limit, but checking here keeps an oversized body from being
  // written to the cache first.
  if (body.size() > kRemotePictureMaxBytes) {
    bz::log("remote picture: %zu bytes refused", body.size());
    return;
  }
  // The write comes before decoding and its failure does not stop the picture from showing. A
  // folder that cannot be created surfaces as a failed write, which is why ec is not read.
  if (save && !path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(bz::FileUtils::shared().getWritablePath() + kRemotePictureCacheDir, ec);
    if (!bz::FileUtils::writeFileAtomic(path, body.data(), body.size())) {
      bz::log("remote picture: cannot write the cache file");
    }
  }
  // Uncached pictures are registered by address, so showing one again replaces its texture.
  bz::Texture2D* texture = pictureTexture(body.data(), body.size(), path.empty() ? "remote:" + address_ : path);
  if (!texture) {
    bz::log("remote picture: not a picture, keeping the placeholder");
    return;
  }
  show(bz::Sprite::createWithTexture(texture));
  const float pictureWidth = sprite->getContentSize().width;
  // The scale goes on this node, so height follows in proportion. With a frame 106 wide, a picture
  // 200 wide gets (106 - 6) / 200 = 0.5. A zero width would divide by zero and leaves the scale
  // alone.
  if (pictureWidth > 0) setScale((uiRectGet(kPictureFrameUiId).size.width - kPictureFrameMargin) / pictureWidth);
}

// Reads the texture cache or the disk and never sends a request. The name is expected in the form
// remotePictureFileName returns, not as an address.
bz::Sprite* AsyncSprite::getSprite(const std::string& fileName) {
  bz::Texture2D* texture = cachedPictureTexture(fileName);
  return texture ? bz::Sprite::createWithTexture(texture) : remotePicturePlaceholder();
}

void setRemotePictureSender(RemotePictureSender sender) { senderHook() = std::move(sender); }

std::string remotePictureFileName(const std::string& address) {
  if (address.empty()) return "";
  // Sixteen digits plus the terminating NUL. Leading zeros are padded, so the length is fixed; a
  // change to the hash or this format would orphan the files already cached.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(addressHash(address)));
  return name;
}

// No separator is added, so the writable path has to end in its own slash.
std::string remotePictureCachePath(const std::string& fileName) {
  return bz::FileUtils::shared().getWritablePath() + kRemotePictureCacheDir + fileName;
}

bool exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// "a||b|" split at '|' gives "a", "" and "b"; an empty text gives no items at all.
std::vector<std::string> split(const std::string& text, char delimiter) {
  std::vector<std::string> items;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, delimiter)) items.push_back(item);
  return items;
}

uint32_t swapAlpha(uint32_t word) { return (word << 8) | (word >> 24); }

// ---------------------------------------------------------------- pixels from the Java side

RankingImageObject* RankingImageObject::create(const char* id, const uint8_t* pixels, size_t available, int32_t width,
                                               int32_t height, const char* name) {
  auto* obj = new RankingImageObject();
  boundedTextCopy(obj->id, id);
  boundedTextCopy(obj->name, name);
  obj->width = width;
  obj->height = height;
  // Width and height are stored even when the pixels are refused, so callers must test length, not
  // the sides, before using pixels.
  const int64_t bytes = pixelBytes(width, height, static_cast<int64_t>(kMaxPixelBytes));
  if (bytes > 0 && pixels && static_cast<size_t>(bytes) <= available) {
    obj->pixels.assign(pixels, pixels + bytes);
    obj->length = static_cast<int32_t>(bytes);
  } else if (width > 0 && height > 0) {
    bz::log("friend picture %d x %d: no pixels kept", width, height);
  }
  return bz::autoreleased(obj);
}

// The result is borrowed from the list, so it must not be released by the caller. Elements of
// another type are skipped.
RankingImageObject* getImageObj(const char* id) {
  if (!rankImageList || !id) return nullptr;
  for (bz::Ref* ref : *rankImageList) {
    auto* obj = dynamic_cast<RankingImageObject*>(ref);
    if (obj && std::strcmp(obj->id, id) == 0) return obj;
  }
  return nullptr;
}

bz::Sprite* rankImageSprite(const char* id) {
  RankingImageObject* obj = getImageObj(id);
  if (obj && obj->length >= 1) {
    bz::Image image;
    if (image.initWithRawData(obj->pixels.data(), obj->pixels.size(), obj->width, obj->height)) {
      bz::Texture2D* texture = bz::TextureCache::shared().addImage(image, std::string("friend:") + obj->id);
      if (texture) return bz::Sprite::createWithTexture(texture);
    }
  }
  return bz::Sprite::create("singlecha_04.png");
}

bool bitmapQuorpSet(int32_t width, int32_t height, const uint8_t* pixels, size_t available) {
  // A refused bitmap leaves an empty record (0 x 0), so its size never promises pixels it lacks.
  bitmapQuorp = BitmapQuorp{};
  // Each side is tested because the product alone is not enough: 8192 x 2048 has exactly as many
  // pixels as 4096 x 4096.
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
    bz::log("bitmap %d x %d refused", width, height);
    return false;
  }
  const int64_t bytes = pixelBytes(width, height, kMaxBitmapSide * kMaxBitmapSide * 4);
  if (bytes < 0 || !pixels || static_cast<size_t>(bytes) > available) {
    if (bytes > 0) bz::log("bitmap %d x %d: %zu bytes delivered, nothing kept", width, height, available);
    return false;
  }
  bitmapQuorp.width = width;
  bitmapQuorp.height = height;
  bitmapQuorp.pixels.resize(static_cast<size_t>(bytes));
  // The length is a multiple of 4, so i + 3 stays in range. Building words by shifts makes the
  // result independent of the host's byte order: bytes 10 20 30 40 are stored as 40 10 20 30.
  for (size_t i = 0; i < bitmapQuorp.pixels.size(); i += 4) {
    uint32_t word = static_cast<uint32_t>(pixels[i]) | static_cast<uint32_t>(pixels[i + 1]) << 8 |
                    static_cast<uint32_t>(pixels[i + 2]) << 16 | static_cast<uint32_t>(pixels[i + 3]) << 24;
    word = swapAlpha(word);
    bitmapQuorp.pixels[i] = static_cast<uint8_t>(word);
    bitmapQuorp.pixels[i + 1] = static_cast<uint8_t>(word >> 8);
    bitmapQuorp.pixels[i + 2] = static_cast<uint8_t>(word >> 16);
    bitmapQuorp.pixels[i + 3] = static_cast<uint8_t>(word >> 24);
  }
  return true;
}
