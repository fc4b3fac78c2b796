// The rows that show friends in rankings: rank, picture, name, level and score. One builder for the
// hub's lists (this week, last week, the offline ranking), one for the result scene's rank-up board.
// Both return a new autoreleased sprite holding the parts; the caller places it.
//
// Pictures: a row shows its friend's picture through the remote-picture factory (the downloader
// installs it at start-up). Without one, or before a download has finished, the row shows the
// picture already registered in the texture cache under the address, else a random character
// placeholder. The picture node carries RANKING_SLOT_PICTURE_TAG, so it can be swapped later with
// slotPictureReplace.
#pragma once

#include <functional>
#include <string>

namespace bz {
class Node;
class Sprite;
class Texture2D;
}  // namespace bz

inline constexpr int RANKING_SLOT_PICTURE_TAG = 101;  // the row's picture node
inline constexpr int RANKUP_SLOT_RANK_TAG = 256;      // the rank-up row's rank number
inline constexpr int RANKING_SLOT_NAME_BYTES = 127;   // longer names are cut on a character boundary
inline constexpr float RANKING_SLOT_NAME_ROOM = 106;  // points from the name's left edge (140) to the button column
inline constexpr float RANKING_SLOT_HEIGHT = 55;      // the band a hub row occupies

// A hub row. `rank` is 1-based; ranks 1..3 show a medal picture ("bestnum_0N.png") and score digits,
// the rest a plain number. The origin is the row's left edge at the middle of its band. With
// `lineFlag` even ranks get a separator line. The third and seventh arguments are not used. Null
// texts read as empty; an empty address keeps the placeholder.
bz::Sprite* rankingSlotMake(const char* pictureAddress, int rank, bz::Sprite* unused, const char* name, int score,
                            int level, bool unusedFlag, bool lineFlag);

// A rank-up board row on the row picture (UI 146); its reference point is (0, 54). The rank number
// carries RANKUP_SLOT_RANK_TAG (rankupSlotRankSet replaces it while counting).
bz::Sprite* rankupSlotMake(int rank, const char* pictureAddress, const char* name, int score, int level);
// Replaces the rank number of a rankupSlotMake row with `rank`, laid out as the builder would.
void rankupSlotRankSet(bz::Sprite* row, int rank);

// --- Friends' pictures -------------------------------------------------------------------------

// Makes a node that shows the picture at `address` and replaces its placeholder itself when the
// download ends (`save`: keep the file in the cache). Must return a node even for an empty address.
using RemotePictureFactory = std::function<bz::Node*(const std::string& address, bool save)>;
// Installed once at start-up by the remote-picture downloader; nullptr goes back to the default.
void setRemotePictureFactory(RemotePictureFactory factory);

// A new picture node for `address` (never nullptr): the factory's, or a node holding one sprite of
// the texture cache's picture under `address` (when registered and not a placeholder) or of a random
// "singlecha_0N.png" (N in 1..7, lrand48).
bz::Node* remotePictureMake(const char* address, bool save);
// Scales `picture` so that what it shows now is `width` wide (nothing when it shows nothing).
void remotePictureFit(bz::Node* picture, float width);
// The frame width minus 6: how wide pictures show inside the picture frame (UI 93).
float remotePictureWidth();

// Swaps the picture of a row (the child tagged RANKING_SLOT_PICTURE_TAG of `row`, or `row` itself
// when it is the picture node) for a sprite of `texture`, fitted to the frame. False when `row` has
// no picture node or `texture` is nullptr.
bool slotPictureReplace(bz::Node* row, bz::Texture2D* texture);
