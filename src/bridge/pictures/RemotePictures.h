// Friends' pictures: downloaded from the addresses the Java side hands over (AsyncSprite), handed
// over as raw pixels per friend (RankingImageObject in rankImageList), and the one shared bitmap
// record.
//
// Everything that arrives here is untrusted: addresses, file names cut from them, downloaded
// bytes and pixel counts. Sizes are bounded before anything is copied or decoded, and whatever
// fails keeps the placeholder picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace bz {
class HttpClient;
class HttpRequest;
class HttpResponse;
class Sprite;
}  // namespace bz

// Longest picture address we follow, and the largest download we decode (a profile picture is a
// few tens of kilobytes). A picture wider or taller than kRemotePictureMaxSide is refused.
inline constexpr size_t kRemotePictureMaxAddress = 2048;
inline constexpr size_t kRemotePictureMaxBytes = 2u << 20;
inline constexpr int kRemotePictureMaxSide = 1024;
inline constexpr int kRemotePictureTimeoutSeconds = 15;
// Cached pictures live in their own folder of the writable directory, under names made from the
// address, so no address can name one of our own files (the settings).
inline constexpr const char* kRemotePictureCacheDir = "friend_pictures/";

// The placeholder every friend picture starts with: "singlecha_01.png" .. "singlecha_07.png".
bz::Sprite* remotePicturePlaceholder();

class AsyncSprite : public bz::Node {
 public:
  static AsyncSprite* create();

  // An empty address keeps the placeholder. With `save`, a picture already in the cache shows at
  // once and nothing is sent; otherwise (also when the cached file no longer decodes) one GET
  // goes out (this sprite is kept alive until it completes) and, with `save`, the bytes are
  // written to the cache when they arrive.
  void startDownload(const std::string& address, bool save);
  // HTTP completion: status 200 with a decodable picture replaces the placeholder.
  void onHttpRequestCompleted(bz::HttpClient* sender, bz::HttpResponse* response);
  // The same for bytes that arrived by any way (the completion calls it).
  void pictureArrived(long status, const std::vector<uint8_t>& body);
  // The cached picture `fileName` as a sprite, or a new placeholder when it cannot be read.
  static bz::Sprite* getSprite(const std::string& fileName);

  bz::Sprite* sprite = nullptr;  // the child shown now
  std::string path;              // cache file of the picture ("" when it is not cached)
  bool save = false;
  int requestsSent = 0;  // at most one per sprite

 protected:
  AsyncSprite() = default;
  bool init();

 private:
  void show(bz::Sprite* picture);
  std::string address_;
};

// Where the requests go: HttpClient::shared() with 15 s time-outs by default. Tests install their
// own; an empty function restores the default.
using RemotePictureSender = std::function<void(bz::HttpRequest* request)>;
void setRemotePictureSender(RemotePictureSender sender);

// The cache file name of an address: 16 hex digits of a 64-bit hash of the whole address, so two
// friends whose addresses end alike (".../1001/picture", ".../2002/picture") keep their own
// files; "" for an empty address.
std::string remotePictureFileName(const std::string& address);
// The full cache path of `fileName` in the writable directory.
std::string remotePictureCachePath(const std::string& fileName);

// The file can be opened for reading.
bool exists(const std::string& path);
// Items up to each delimiter, empty ones included; nothing is added after a final delimiter.
std::vector<std::string> split(const std::string& text, char delimiter);
// The word rotated left by 8 bits: bytes A B C D (most significant first) become B C D A.
uint32_t swapAlpha(uint32_t word);

// One friend's picture as raw RGBA pixels (8 bits per component, rows top to bottom).
class RankingImageObject : public bz::Ref {
 public:
  static constexpr size_t kMaxPixelBytes = 100000;

  // Takes width * height * 4 bytes from `pixels` (which holds `available` bytes). No pixels are
  // kept (length 0) when width * height is not positive, when that many bytes would exceed
  // kMaxPixelBytes, or when `available` is short of them.
  static RankingImageObject* create(const char* id, const uint8_t* pixels, size_t available, int32_t width,
                                    int32_t height, const char* name);

  char id[64] = {};
  int32_t width = 0;
  int32_t height = 0;
  int32_t length = 0;           // bytes in pixels
  std::vector<uint8_t> pixels;  // `length` bytes
  char name[512] = {};

 protected:
  RankingImageObject() = default;
};

// The first rankImageList element with social id `id`, or null.
RankingImageObject* getImageObj(const char* id);
// The hub's picture of a friend: the pixels handed over for `id`, or "singlecha_04.png" when
// there are none.
bz::Sprite* rankImageSprite(const char* id);

// The shared bitmap record.
struct BitmapQuorp {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
};
extern BitmapQuorp bitmapQuorp;
// Stores width * height * 4 bytes of `pixels` (`available` bytes long) with every 32-bit
// little-endian word passed through swapAlpha. A size that is not positive, larger than
// 4096 x 4096, or longer than `available` leaves the record empty (0 x 0, no pixels). Returns
// whether pixels were stored.
bool bitmapQuorpSet(int32_t width, int32_t height, const uint8_t* pixels, size_t available);
