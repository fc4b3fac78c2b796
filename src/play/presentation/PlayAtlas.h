// The pictures a play frame draws, kept together on atlas pages so that the board, its effects,
// the score digits and the heads-up display draw with few texture changes. The game still asks
// for each picture by its file name.
#pragma once

#include <string>
#include <vector>

namespace bz::play {

const std::vector<std::string>& playAtlasPictures();
// Decodes and packs them (a picture already loaded stays as it is); setBlockFaceAni() calls it
// first, so start-up does it before any scene is built.
void playAtlasLoad();

}  // namespace bz::play
