/*
 * Builds a still play screen out of sprites: scene() wraps one layer from create(), and init()
 * stacks the pictures by z order, from the sky at -3 up to the clock digits at 3. A picture that
 * cannot be made is skipped and init() still succeeds. The board comes from lrand48, so it follows
 * the process's random seed.
 */
#include "apps/common/BoardPreview.h"

#include <cstdlib>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Board cells are 53 points, the board's lower-left corner at (1, 43) (inside box.png's frame).
constexpr float kCell = 53, kBoardX = 1, kBoardY = 43;

// The plain body of each kind on the face sheets (71-point cells, 70 points drawn).
bz::Sprite* bodySprite(int kind) {
  // Both tables are indexed by kind; slot 0 is filler, as init() makes kinds 1 to 5. Kind 2 is
  // cell 20 of face_01.png: column 6, row 2, so its rectangle starts at 426, 142.
  static const int sheet[6] = {0, 1, 1, 1, 2, 2};
  static const int cell[6] = {0, 10, 20, 0, 0, 11};
  const char* file = sheet[kind] == 1 ? "face_01.png" : "face_02.png";
  int i = cell[kind];
  return bz::Sprite::create(file, bz::Rect((i % 7) * 71.f, (i / 7) * 71.f, 70, 70));
}

}  // namespace

bz::Scene* BoardPreview::scene() {
  bz::Scene* s = bz::Scene::create();
  if (BoardPreview* layer = create()) s->addChild(layer, 0, 100);
  return s;
}

BoardPreview* BoardPreview::create() {
  auto* p = new BoardPreview();
  if (!p->init()) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

bool BoardPreview::init() {
  if (bz::Sprite* sky = bz::Sprite::create("bg_sky.png")) {
    sky->setPosition(160, 240);
    addChild(sky, -3);
  }
  if (bz::Sprite* frame = bz::Sprite::create("box.png")) {
    frame->setAnchorPoint(bz::Vec2(0.5f, 0));
    frame->setPosition(160, 0);
    addChild(frame, -1);
  }
  if (bz::Sprite* grid = bz::Sprite::create("box_01.png")) {
    grid->setPosition(kBoardX + 3 * kCell, kBoardY + 3 * kCell);
    addChild(grid, 0);
  }
  for (int c = 0; c < kCells; ++c) {
    kinds[c] = static_cast<int>(lrand48() % 5) + 1;
    if (bz::Sprite* b = bodySprite(kinds[c])) {
      b->setScale(kCell / 70.f);
      // The half cell gives the middle: cell 7 is column 1, row 1, so 80.5, 122.5.
      b->setPosition(kBoardX + (c % 6 + 0.5f) * kCell, kBoardY + (c / 6 + 0.5f) * kCell);
      addChild(b, 1);
    }
  }
  if (bz::Sprite* bar = bz::Sprite::create("time_bar_green.png")) {
    bar->setAnchorPoint(bz::Vec2(0, 0));
    bar->setPosition(7, 16);
    addChild(bar, 2);
  }
  // The clock: combo digits 6 and 0 at half scale, as the game draws it.
  for (int k = 0; k < 2; ++k) {
    float x = k == 0 ? 23.f * 6 : 0.f;
    if (bz::Sprite* d = bz::Sprite::create("num_combo.png", bz::Rect(x, 0, 23, 28))) {
      d->setScale(0.5f);
      d->setPosition(160 + (k == 0 ? -6.f : 6.f), 24);
      addChild(d, 3);
    }
  }
  return true;
}
