#include "src/play/presentation/PlayAtlas.h"

#include "engine/render/TextureCache.h"

namespace bz::play {

const std::vector<std::string>& playAtlasPictures() {
  // What the play scene draws, found by counting the quads of whole games by picture: faces and
  // effects of the board, the bomb backs of every block set, the digits, the HUD and the
  // backgrounds.
  static const std::vector<std::string> pictures = {
      "face_01.png",
      "face_02.png",
      "eft_000.png",
      "eft_001.png",
      "boom_01.png",
      "obj_02.png",
      "wobb_a03.png",
      "wobb_b03.png",
      "wobb_c03.png",
      "wobb_d03.png",
      "wobb_e03.png",
      "a_01.png",
      "b_01.png",
      "c_01.png",
      "d_01.png",
      "e_01.png",
      "a_04.png",
      "b_04.png",
      "c_04.png",
      "d_04.png",
      "e_04.png",
      "snack_a01.png",
      "snack_b01.png",
      "snack_c01.png",
      "snack_d01.png",
      "snack_e01.png",
      "num_combo.png",
      "num_combo_shadow.png",
      "num_score.png",
      "bg_sky.png",
      "bg_sky_orange.png",
      "bg_cloud.png",
      "bg_stars.png",
      "bg_star.png",
      "box.png",
      "box_01.png",
      "button_pause.png",
      "character_01.png",
      "time_bar_green.png",
      "time_bar_blue.png",
      "time_bar_orange.png",
      "time_stop.png",
      "time_star.png",
      "warning.png",
      "block_back.png",
      "bomb_01.png",
  };
  return pictures;
}

void playAtlasLoad() {
  TextureCache& cache = TextureCache::shared();
  cache.addImagesToAtlas(playAtlasPictures(), cache.atlasPageSide());
}

}  // namespace bz::play
