// The back board behind the blocks and the bomb preview in front of it, and bonus time.
//
// Every cell a block explodes in colours its back cell; when all cells are coloured the clock stops
// for five seconds of bonus time: a banner slides through, a tinted overlay fades over the board,
// and the back board empties again from the top while the player keeps playing. The bomb preview
// lights the cells a bomb of the current run would destroy.
//
// The game scene owns one BackBoard, builds it with attach() and drives it: backBlockActiveSet for
// every exploded cell, playFrame every frame of play, backBoomBlockUpdate after every change of the
// run, enterLastDash when the last dash begins. What the scene must do in answer (stop the clock,
// show the bonus-time tutorial) comes back through BackBoardHost.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "src/play/rules/BlockManager.h"

namespace bz {
class Node;
}
class Hud;

// One cell of the back board (variant 0) or of the bomb preview (variant 1).
class BackBlockObject : public bz::Sprite {
 public:
  // Back cell: "obj_02.png" at pitch / picture width, growing from the cell's left edge; empty
  // (horizontal scale 0) at first.
  static BackBlockObject* createBackCell(int cell);
  // Preview cell: two turning copies of the 95 x 95 glow of "eft_000.png" on the cell centre,
  // additive, hidden at first. Every cell's glow i turns as `turns[i]` does (BackBoard::attach
  // makes the two turning nodes).
  static BackBlockObject* createPreviewCell(int cell, bz::Node* const turns[2]);

  static constexpr float kFlipOnSeconds = 0.5f;
  static constexpr float kFlipOffSeconds = 0.3f;

  int previewVariant = 0;  // 0 back cell, 1 bomb-preview cell
  int cellIndex = 0;
  bool isActive = false;  // back cell: coloured
  float fullScale = 1;    // back cell: the scale that fills a cell

  // Back cell: flips on (only from horizontal scale exactly 0) or off (only from fullScale); a flip
  // asked for while the opposite one runs is ignored. Preview cell: shows or hides both glows.
  void setBlockVisible(bool visible);
  // Preview cell: are the glows shown.
  bool isPreviewShown() const;
  // Preview cell: glow 0 (the larger) or 1.
  bz::Sprite* glow(int i) const { return glows_[i]; }

  // A shown preview cell takes its glows' angles from the turning nodes first.
  void visit(bz::Renderer& renderer, const bz::AffineTransform& parentTransform, uint8_t parentOpacity,
             bz::Color3B parentColor) override;

 private:
  BackBlockObject() = default;
  bz::Sprite* glows_[2] = {};      // children; owned by this node
  bz::RefPtr<bz::Node> turns_[2];  // preview cell: what glow i's angle follows
};

// What the back board asks of the scene.
class BackBoardHost {
 public:
  virtual ~BackBoardHost() = default;
  // Seconds on the clock now (the time bar's length).
  virtual float backBoardClock() const = 0;
  // The game is in tutorial state (7) now.
  virtual bool backBoardInTutorialState() const = 0;
  // A tutorial is active (tutorial game or tutorial message): bonus time then ends on the normal
  // bar even under 10 s.
  virtual bool backBoardTutorialActive() const = 0;
  // Bonus time began: the clock stands still until bonusTimeEnded.
  virtual void bonusTimeStarted() {}
  // The bonus-time tutorial message is due: show it and return true, or return false when the
  // scene cannot show it now (still being built), so that it waits for a later full board.
  virtual bool bonusTimeTutorial() { return false; }
  // Bonus time is over; the clock runs again.
  virtual void bonusTimeEnded() {}
};

struct BackBoardSetup {
  bz::Vec2 boardOrigin;     // the board's bottom-left corner on the scene layer
  bz::Vec2 overlayOrigin;   // the same corner in the board node's space (0, 0 when the board
                            // node sits at the board's origin)
  float screenWidth = 320;  // design screen width (the banner's run)
  bool autoBomb = false;    // the auto-bomb item: previews show the run's would-be bomb
  bool crossBomb = false;   // the cross-bomb item
};

class BackBoard {
 public:
  static constexpr int kBackLayerZ = -4;
  static constexpr int kPreviewLayerZ = -3;
  static constexpr int kOverlayZ = 2;  // on the board node
  static constexpr float kBonusSeconds = 5;
  static constexpr uint8_t kOverlayOpacity = 128;
  static constexpr float kBannerY = 424;

  // Reads "backonoff" once: with 1 no exploded cell ever colours the board.
  BackBoard(BackBoardHost& host, const BackBoardSetup& setup);
  BackBoard(const BackBoard&) = delete;
  BackBoard& operator=(const BackBoard&) = delete;
  ~BackBoard();

  // Makes the BLOCK_TOTAL_CNT back cells and preview cells and adds their layers to `sceneLayer`
  // (z -4 and -3, at the board's origin), the bonus overlay to `board` (z 2, hidden) and the bonus
  // banner to `hud` (z 2, hidden). `hud` also gets the time bar changes; it may be null.
  void attach(bz::Node* sceneLayer, bz::Node* board, Hud* hud);

  // ---- the back board ----
  // Colours the cell (out-of-range cells are ignored); nothing happens with "backonoff" 1, during
  // bonus time or in the last dash.
  void backBlockActiveSet(int cell);
  // All cells coloured: starts bonus time (gameTimeStop) and returns true.
  bool backBlockActiveCheck();
  // The 5-second-pause item: colours every cell (even with "backonoff" 1) and starts bonus time.
  void backBlockActiveAll();
  // One frame of play: the running bonus time (timeStopProcess), or the full-board check.
  void playFrame(float dt);
  // The last dash: every cell goes off and none can be coloured again.
  void enterLastDash();
  int activeCount() const;

  // ---- bonus time ----
  // Starts bonus time: the bonus-time tutorial when due ("playcnt" > 3, "timestoptutorial" 0, not
  // in tutorial state), sound, banner, the bonus time bar, isTimeStop.
  void gameTimeStop();
  // A frame of bonus time: the overlay fades, cells go off from the top, and after 5 s it ends.
  void timeStopProcess(float dt);
  // Ends bonus time: the time bar goes back (hurry under 10 s outside tutorials), the overlay hides,
  // every cell goes off.
  void timeStopEnd();
  bool isTimeStop = false;    // bonus time runs (the clock stands still)
  float timeStopElapsed = 0;  // seconds of bonus time so far (play frames only)

  // ---- bomb preview ----
  // Redraws the preview for `run` on `blocks` (after every change of the run and every release).
  void backBoomBlockUpdate(const bz::rules::BlockList& blocks, const bz::rules::BlockRun& run);
  // Hides every preview cell.
  void backBoomBlockClear();
  int previewLitCount() const;

  // ---- lookups ----
  BackBlockObject* backCell(int cell) const;
  BackBlockObject* previewCell(int cell) const;
  bz::Node* backLayer() const { return backLayer_.get(); }
  bz::Node* previewLayer() const { return previewLayer_.get(); }
  bz::Sprite* overlay() const { return overlay_.get(); }
  bz::Sprite* banner() const { return banner_.get(); }

 private:
  void startBanner(bool tutorialShown);

  BackBoardHost& host_;
  BackBoardSetup setup_;
  bool backOff_ = false;  // "backonoff" was 1
  bool lastDash_ = false;
  Hud* hud_ = nullptr;  // not retained: the scene owns it and outlives this board
  bz::RefPtr<bz::Node> backLayer_;
  bz::RefPtr<bz::Node> previewLayer_;
  // Hidden children of the preview layer that turn for ever, one each way. All 72 glows would turn
  // alike, started together: two actions instead of 72 every frame, and the walk skips the cells
  // with nothing lit.
  bz::RefPtr<bz::Node> glowTurns_[2];
  bz::RefPtr<bz::Sprite> overlay_;
  bz::RefPtr<bz::Sprite> banner_;
  std::vector<bz::RefPtr<BackBlockObject>> backCells_;
  std::vector<bz::RefPtr<BackBlockObject>> previewCells_;
  bool lit_[bz::rules::BLOCK_MAX_CNT] = {};  // scratch for the preview
};
