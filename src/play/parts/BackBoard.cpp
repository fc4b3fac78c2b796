/*
 * Runs the cells behind the board and the bonus time they trigger. Cells are marked active one by
 * one and flip into view; when playFrame finds them all active, bonus time starts, the overlay
 * fades and the cells go off again until timeStopEnd restores the normal state. The host is told
 * of the start and the end. A second set of cells glows where a bomb would strike, independent of
 * the first. attach builds the nodes, so it has to run before the rest has any effect.
 */
#include "src/play/parts/BackBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "src/play/parts/Hud.h"
#include "src/state/PersistedKeys.h"
#include "src/ui/base/Sound.h"
#include "src/ui/sprites/UiSprites.h"

using bz::rules::BLOCK_TOTAL_CNT;
using bz::rules::BLOCK_WIDTH_LEN;

namespace {

constexpr int kFlipTag = 7501;
// Both the side of the square cut from the glow texture and the divisor that scales it to a block,
// so the two uses must stay equal.
constexpr float kGlowSide = 95;
constexpr float kGlowTurnSeconds = 5;
constexpr int kUiBanner = 1;
constexpr bz::Color3B kOverlayColour{102, 255, 255};

// Banner timings: in, hold, out.
constexpr float kBannerIn = 0.8f, kBannerHold = 4.2f, kBannerOut = 0.4f;

}  // namespace

// ---- BackBlockObject ----------------------------------------------------------------------------

BackBlockObject* BackBlockObject::createBackCell(int cell) {
  BackBlockObject* obj = bz::autoreleased(new BackBlockObject());
  obj->previewVariant = 0;
  obj->cellIndex = cell;
  obj->setTexture(bz::TextureCache::shared().addImage("obj_02.png"), true);
  const float pw = obj->getContentSize().width;
  // Scales the picture to one block's width; a picture without width gets 1 instead of a division
  // by zero.
  obj->fullScale = pw > 0 ? BLOCK_WIDTH_LEN / pw : 1;
  obj->setAnchorPoint({0, 0.5f});
  const bz::rules::BoardPoint c = bz::rules::BlockManager::getBlockPos(cell);
  // The anchor is the left edge, so the flip unfolds to the right; shifting by half the final
  // width centres the open cell on its board point.
  obj->setPosition(c.x - pw * obj->fullScale / 2, c.y);
  obj->setScaleY(obj->fullScale);
  // Starts closed at exactly 0, the value setBlockVisible requires before it opens a cell.
  obj->setScaleX(0);
  return obj;
}

BackBlockObject* BackBlockObject::createPreviewCell(int cell, bz::Node* const turns[2]) {
  BackBlockObject* obj = bz::autoreleased(new BackBlockObject());
  obj->previewVariant = 1;
  obj->cellIndex = cell;
  const bz::rules::BoardPoint c = bz::rules::BlockManager::getBlockPos(cell);
  obj->setPosition(c.x, c.y);
  const float base = BLOCK_WIDTH_LEN / kGlowSide;
  // The glows span 1.8 and 1.4 block widths, so they overlap the neighbouring cells.
  const float scales[2] = {base * 1.8f, base * 1.4f};
  for (int i = 0; i < 2; ++i) {
    bz::Sprite* glow = bz::Sprite::create("eft_000.png", bz::Rect(1, 1, kGlowSide, kGlowSide));
    glow->setBlendFunc(bz::BlendFunc::additive());
    glow->setScale(scales[i]);
    glow->setVisible(false);
    obj->addChild(glow);
    obj->glows_[i] = glow;
    obj->turns_[i] = turns[i];
  }
  obj->setVisible(false);
  return obj;
}

void BackBlockObject::visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
                            bz::Color3B parentColor) {
  if (!isVisible()) return;
  for (int i = 0; i < 2; ++i) {
    // Each glow copies its angle from a shared turning node just before drawing, so two actions
    // keep the glows of all cells in step. The copy has to precede the base visit, which draws the
    // children.
    if (glows_[i] && glows_[i]->isVisible() && turns_[i]) glows_[i]->setRotation(turns_[i]->getRotation());
  }
  bz::Sprite::visit(renderer, parentTransform, parentOpacity, parentColor);
}

void BackBlockObject::setBlockVisible(bool visible) {
  if (previewVariant == 1) {
    for (bz::Sprite* glow : glows_) glow->setVisible(visible);
    setVisible(visible);
    return;
  }
  // The guards leave a running flip alone: a flip starts only from a settled scale.
  const float full = fullScale;
  if (visible) {
    // A call that arrives in mid-flip is dropped, not queued; a caller that needs the change must
    // call again, as timeStopProcess does each frame.
    if (getScaleX() != 0) return;
    auto* flip =
        bz::Sequence::create(bz::ScaleTo::create(kFlipOnSeconds, full, full), bz::CallFunc::create([this, full]() {
                               // Writes the exact end value, because the guards compare scales
                               // with == and a rounding remainder would block the next flip.
                               setScaleX(full);
                               stopAllActions();
                             }));
    flip->setTag(kFlipTag);
    runAction(flip);
  } else {
    if (getScaleX() != full) return;
    auto* flip = bz::Sequence::create(bz::ScaleTo::create(kFlipOffSeconds, 0, full), bz::CallFunc::create([this]() {
                                        setScaleX(0);
                                        stopAllActions();
                                      }));
    flip->setTag(kFlipTag);
    runAction(flip);
  }
}

bool BackBlockObject::isPreviewShown() const { return glows_[0] && glows_[0]->isVisible(); }

// ---- BackBoard ----------------------------------------------------------------------------------

BackBoard::BackBoard(BackBoardHost& host, const BackBoardSetup& setup)
    : host_(host), setup_(setup), backOff_(persistedInt("backonoff") == 1) {}

BackBoard::~BackBoard() = default;

void BackBoard::attach(bz::Node* sceneLayer, bz::Node* board, Hud* hud) {
  hud_ = hud;
  // The upper bound matches the length of lit_, which backBoomBlockUpdate indexes by cell.
  const int total = std::clamp(BLOCK_TOTAL_CNT, 0, bz::rules::BLOCK_MAX_CNT);

  backLayer_ = bz::Node::create();
  backLayer_->setPosition(setup_.boardOrigin);
  backCells_.clear();
  backCells_.reserve(total);
  for (int cell = 0; cell < total; ++cell) {
    BackBlockObject* obj = BackBlockObject::createBackCell(cell);
    backLayer_->addChild(obj);
    backCells_.emplace_back(obj);
  }
  bz::Sprite* boardBack = bz::Sprite::create("box_01.png");
  boardBack->setAnchorPoint({0, 0});
  backLayer_->addChild(boardBack, 1);

  previewLayer_ = bz::Node::create();
  previewLayer_->setPosition(setup_.boardOrigin);
  bz::Node* turns[2];
  for (int i = 0; i < 2; ++i) {
    // Never drawn: these nodes only carry a rotation, one in each direction, which the preview
    // cells read in visit.
    turns[i] = bz::Node::create();
    turns[i]->setVisible(false);
    turns[i]->runAction(bz::RepeatForever::create(bz::RotateBy::create(kGlowTurnSeconds, i == 0 ? 360.f : -360.f)));
    previewLayer_->addChild(turns[i]);
    glowTurns_[i] = turns[i];
  }
  previewCells_.clear();
  previewCells_.reserve(total);
  for (int cell = 0; cell < total; ++cell) {
    BackBlockObject* obj = BackBlockObject::createPreviewCell(cell, turns);
    previewLayer_->addChild(obj);
    previewCells_.emplace_back(obj);
  }

  if (sceneLayer) {
    sceneLayer->addChild(backLayer_.get(), kBackLayerZ);
    sceneLayer->addChild(previewLayer_.get(), kPreviewLayerZ);
  }

  overlay_ = bz::Sprite::create("time_stop.png");
  const float ow = overlay_->getContentSize().width;
  // Stretches the overlay to 320 units wide: a picture 64 wide gets scale 5.
  if (ow > 0) overlay_->setScale(320.f / ow);
  overlay_->setAnchorPoint({0, 0});
  overlay_->setPosition(setup_.overlayOrigin);
  overlay_->setColor(kOverlayColour);
  overlay_->setOpacity(kOverlayOpacity);
  overlay_->setVisible(false);
  if (board) board->addChild(overlay_.get(), kOverlayZ);

  banner_ = uiSpriteGet(kUiBanner);
  banner_->setVisible(false);
  if (hud) hud->addChild(banner_.get(), Hud::kBannerZ);
}

BackBlockObject* BackBoard::backCell(int cell) const {
  return cell >= 0 && cell < static_cast<int>(backCells_.size()) ? backCells_[cell].get() : nullptr;
}

BackBlockObject* BackBoard::previewCell(int cell) const {
  return cell >= 0 && cell < static_cast<int>(previewCells_.size()) ? previewCells_[cell].get() : nullptr;
}

int BackBoard::activeCount() const {
  int n = 0;
  for (const auto& cell : backCells_) n += cell->isActive ? 1 : 0;
  return n;
}

void BackBoard::backBlockActiveSet(int cell) {
  // Refusing cells during bonus time keeps the countdown from being undone while it switches them
  // off.
  if (backOff_ || isTimeStop || lastDash_) return;
  BackBlockObject* obj = backCell(cell);
  if (!obj) return;
  obj->isActive = true;
  obj->setBlockVisible(true);
}

// More than a query: a full board starts bonus time here. The empty test matters because 0 active
// of 0 cells would otherwise count as full.
bool BackBoard::backBlockActiveCheck() {
  if (backCells_.empty() || activeCount() < static_cast<int>(backCells_.size())) return false;
  gameTimeStop();
  return true;
}

// Bypasses the conditions of backBlockActiveSet and starts bonus time at once, without waiting for
// the flips to finish.
void BackBoard::backBlockActiveAll() {
  for (const auto& cell : backCells_) {
    cell->isActive = true;
    cell->setBlockVisible(true);
  }
  if (!backCells_.empty()) gameTimeStop();
}

void BackBoard::playFrame(float dt) {
  if (isTimeStop) {
    timeStopProcess(dt);
  } else {
    // The frame that starts bonus time does not advance it; the countdown begins with the next
    // call.
    backBlockActiveCheck();
  }
}

void BackBoard::enterLastDash() {
  // From here on backBlockActiveSet ignores new cells. A bonus time already running is not cut
  // short and still ends through timeStopProcess.
  lastDash_ = true;
  for (const auto& cell : backCells_) {
    cell->isActive = false;
    cell->setBlockVisible(false);
  }
}

void BackBoard::gameTimeStop() {
  // The one place that decides the bonus-time message; the banner gives way only to a message
  // that is really on screen.
  bool tutorialShown = false;
  // The host's tutorial call stands last so that it runs only when the other conditions hold. If
  // it returns false, nothing is stored and the next bonus time tries again.
  if (persistedInt("playcnt") > 3 && persistedInt("timestoptutorial") == 0 && !host_.backBoardInTutorialState() &&
      host_.bonusTimeTutorial()) {
    persistedSetInt("timestoptutorial", 1);
    persistedFlush();
    tutorialShown = true;
  }
  playSound(SOUND_TIME_STOP);
  startBanner(tutorialShown);
  if (hud_) hud_->setTimeBar(TIME_BAR_BONUS, host_.backBoardClock());
  // Set before the host is told, so its callback already sees bonus time running from zero.
  isTimeStop = true;
  timeStopElapsed = 0;
  host_.bonusTimeStarted();
}

void BackBoard::startBanner(bool tutorialShown) {
  if (!banner_) return;
  // Ends an earlier run first, since its moves would shift the banner away from the start position
  // set below.
  banner_->stopAllActions();
  const float half = banner_->getContentSize().width * banner_->getScaleX() / 2;
  banner_->setPosition(-half, kBannerY);
  banner_->setOpacity(0);
  if (tutorialShown) {
    banner_->setVisible(false);
    return;
  }
  banner_->setVisible(true);
  // One run leads from -half to the screen's middle, a second the same distance out. With a screen
  // 320 wide and a banner 200 wide: -100, then 160, then 420.
  const bz::Vec2 run(setup_.screenWidth / 2 + half, 0);
  // Fade and movement run side by side with the same three durations, so they stay in step over
  // 5.4 seconds.
  banner_->runAction(bz::Spawn::create(
      bz::Sequence::create(bz::FadeIn::create(kBannerIn), bz::DelayTime::create(kBannerHold),
                           bz::FadeOut::create(kBannerOut)),
      bz::Sequence::create(bz::EaseBackIn::create(bz::MoveBy::create(kBannerIn, run)),
                           bz::DelayTime::create(kBannerHold),
                           bz::EaseBackOut::create(bz::MoveBy::create(kBannerOut, run)), bz::Hide::create())));
}

void BackBoard::timeStopProcess(float dt) {
  if (overlay_) {
    overlay_->setVisible(true);
    // Falls in a line from 128 to 0, with 64 at half time. The last step can overshoot the limit,
    // and a negative float must not reach the uint8_t cast.
    const float o = std::max(0.f, 128.f - 128.f * timeStopElapsed / kBonusSeconds);
    overlay_->setOpacity(static_cast<uint8_t>(o));
  }
  if (timeStopElapsed > kBonusSeconds) {
    timeStopEnd();
    return;
  }
  // Cells go off from the highest one down, in step with the five seconds.
  const int total = static_cast<int>(backCells_.size());
  // With 70 cells at half time keep is 35, so cells 69 down to 36 go off. The cell at index keep
  // stays on, and timeStopEnd clears what is left.
  const int keep = total - static_cast<int>(timeStopElapsed * total / kBonusSeconds);
  for (int i = total - 1; i > keep && i >= 0; --i) {
    backCells_[i]->isActive = false;
    backCells_[i]->setBlockVisible(false);
  }
  timeStopElapsed += dt;
}

void BackBoard::timeStopEnd() {
  const float clock = host_.backBoardClock();
  if (hud_) {
    // The hurry bar returns only with less than 10 on the clock and no tutorial active.
    const bool hurry = clock < 10 && !host_.backBoardTutorialActive();
    hud_->setTimeBar(hurry ? TIME_BAR_HURRY : TIME_BAR_NORMAL, clock);
  }
  if (overlay_) {
    overlay_->setVisible(false);
    overlay_->setOpacity(kOverlayOpacity);
  }
  // Cleared before the cells and the host call, so the host may activate cells again from
  // bonusTimeEnded.
  isTimeStop = false;
  timeStopElapsed = 0;
  for (const auto& cell : backCells_) {
    cell->isActive = false;
    cell->setBlockVisible(false);
  }
  host_.bonusTimeEnded();
}

void BackBoard::backBoomBlockClear() {
  for (const auto& cell : previewCells_) cell->setBlockVisible(false);
}

void BackBoard::backBoomBlockUpdate(const bz::rules::BlockList& blocks, const bz::rules::BlockRun& run) {
  // Each update starts from a dark preview, so when bombPreview reports 0 the early return leaves
  // no old glow behind.
  backBoomBlockClear();
  const int total = static_cast<int>(previewCells_.size());
  // Clears the whole array, not just the cells in use, because lit_ keeps its marks between calls.
  std::fill(lit_, lit_ + bz::rules::BLOCK_MAX_CNT, false);
  if (bz::rules::BlockManager::bombPreview(blocks, run, setup_.autoBomb, setup_.crossBomb, lit_) == 0) return;
  for (int cell = 0; cell < total; ++cell) {
    if (lit_[cell]) previewCells_[cell]->setBlockVisible(true);
  }
}

int BackBoard::previewLitCount() const {
  int n = 0;
  for (const auto& cell : previewCells_) n += cell->isPreviewShown() ? 1 : 0;
  return n;
}
