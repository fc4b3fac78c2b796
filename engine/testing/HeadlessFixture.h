// A headless engine for tests: a Director with a recording renderer, fixed-length frames, injected
// touches and back key, node lookup by tag and the frame's draw list.
//
// One fixture at a time (the Director is process-wide). The destructor resets the Director, so
// every node, action and texture of the test is gone afterwards and Ref::liveCount() can be checked.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RecordingRenderer.h"

namespace bz {

class Director;
class Node;
class Scene;

class HeadlessFixture {
 public:
  struct Options {
    Size frameSize{320, 480};   // device pixels
    Size designSize{320, 480};  // points, no-border policy
    float contentScaleFactor = 1;
    float dt = 1.f / 60;
  };

  HeadlessFixture();
  explicit HeadlessFixture(const Options& options);
  ~HeadlessFixture();
  HeadlessFixture(const HeadlessFixture&) = delete;
  HeadlessFixture& operator=(const HeadlessFixture&) = delete;

  Director& director();
  float dt() const { return dt_; }

  // Runs `scene` (it enters at once when it is the first one); draws nothing until a step.
  void run(Scene* scene);
  // Runs `frames` frames of dt each.
  void step(int frames = 1);
  // Enough whole frames to cover `seconds` (rounded to the nearest frame).
  void stepSeconds(float seconds);

  // The tracked finger, in design points (origin bottom-left). touchDown returns whether a handler
  // claimed it.
  bool touchDown(Vec2 point, int id = 0);
  void touchMove(Vec2 point, int id = 0);
  void touchUp(Vec2 point, int id = 0);
  void touchCancel(int id = 0);
  // Down and up at the same point, with no frame in between.
  bool tap(Vec2 point);
  void backKey();

  // Depth-first under the running scene (a transition's incoming scene included); nullptr if none.
  Node* findByTag(int tag) const;
  template <typename T>
  T* findByTag(int tag) const {
    return dynamic_cast<T*>(findByTag(tag));
  }

  // The quads of the last frame drawn, in drawing order.
  const std::vector<RecordedQuad>& drawList() const { return renderer_.quads(); }
  // Quads drawn by `node` (or by nodes with `tag`) in the last frame.
  std::vector<const RecordedQuad*> quadsOf(const Node* node) const;
  std::vector<const RecordedQuad*> quadsWithTag(int tag) const;
  // Index of `node`'s first quad in the draw list; -1 when it drew nothing.
  int drawIndexOf(const Node* node) const;
  RecordingRenderer& renderer() { return renderer_; }

 private:
  RecordingRenderer renderer_;
  float dt_;
};

}  // namespace bz
