// The scene-graph node: a transform, a colour, children drawn in z-order, actions and timers.
//
// Ownership: a parent retains its children; removing a child with cleanup also stops its actions and
// timers. Children are drawn by z-order, equal z in the order they arrived (reorderChild counts as a
// new arrival). While a node walks its children (drawing, entering, leaving) additions and removals
// are safe: a removed child is detached at once but freed after the walk; an added child joins the
// walk from the next frame.
//
// Coordinates are design points, origin bottom-left, y up. Rotation is in degrees, clockwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace bz {

class Action;
struct ActionEntry;
class Renderer;
class Touch;

class Node : public Ref {
 public:
  static Node* create();
  ~Node() override;

  // --- Transform -------------------------------------------------------------------------------
  void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setScale(float scale);
  void setScaleX(float scaleX);
  void setScaleY(float scaleY);
  // The x scale (the uniform scale when both agree).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Normalised: (0, 0) bottom-left, (0.5, 0.5) centre of the content size. The pivot of scale and
  // rotation, and (unless ignored) the point that sits at the position.
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
  // When set, the position places the node's bottom-left corner instead of its anchor (layers and
  // scenes); the anchor stays the pivot for scale and rotation.
  void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }

  // The node's rectangle (0, 0, content size) in its parent's coordinates.
  Rect getBoundingBox() const;

  // Node space -> parent space, and -> world (the running scene's) space.
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // The same, measured from the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  // --- Colour ----------------------------------------------------------------------------------
  // A node's own opacity and tint; what it draws with is combined with its parent's when the parent
  // cascades (getDisplayed* after the next frame, or computeDisplayed* now).
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B color);
  Color3B getColor() const { return color_; }
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  Color3B getDisplayedColor() const { return displayedColor_; }
  uint8_t computeDisplayedOpacity() const;
  Color3B computeDisplayedColor() const;

  // --- Tree ------------------------------------------------------------------------------------
  void setVisible(bool visible) {
    if (visible != visible_ && parent_) parent_->shownStale_ = true;
    visible_ = visible;
  }
  bool isVisible() const { return visible_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  // Free slots for game code; the node does not own what userData points to.
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  // The node keeps one reference to its user object until another replaces it or the node dies.
  void setUserObject(Ref* object) { userObject_ = object; }
  Ref* getUserObject() const { return userObject_.get(); }

  int getZOrder() const { return zOrder_; }
  // Sets the z-order; with a parent, use the parent's reorderChild (this calls it).
  void setZOrder(int z);
  uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  // Adds `child`, which must exist, have no parent and not be this node or one above it (a
  // contract, see Contract.h: a debug build stops, a release build logs and adds nothing). The
  // child enters at once when this node is running.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int zOrder);
  virtual void addChild(Node* child, int zOrder, int tag);
  // Removes `child` if it is ours; with `cleanup` its actions and timers (and its children's) end.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  // Moves `child` to `zOrder`, drawn after (on top of) every sibling already at that z.
  virtual void reorderChild(Node* child, int zOrder);

  Node* getParent() const { return parent_; }
  // In drawing order; slots of children removed during a walk read nullptr until the walk ends.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const;
  // The first child (in drawing order) with `tag`; nullptr if none.
  Node* getChildByTag(int tag) const;
  template <typename T>
  T* getChildByTag(int tag) const {
    return dynamic_cast<T*>(getChildByTag(tag));
  }
  // Depth-first search of the whole subtree (this node excluded).
  Node* findDescendantByTag(int tag) const;

  // --- Lifecycle -------------------------------------------------------------------------------
  // Entered when it joins a running scene; overrides must call the base version.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops this node's actions and timers and those of its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- Actions ---------------------------------------------------------------------------------
  // Starts `action` on this node and returns it. Actions of a node that is not running wait until it
  // enters.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- Timers ----------------------------------------------------------------------------------
  // Calls update(dt) every frame.
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  // Lower priorities run first in the frame.
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);
  // Calls `fn(elapsed)` once at least `interval` seconds have passed since the last call (every
  // frame for 0), with the time since the last call. Scheduling an existing key replaces it.
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  // `repeat` extra calls after the first (so repeat + 1 in all), the first after `delay`.
  void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const std::string& key);
  // A member function of this node (or of a class derived from it), called with the elapsed time.
  template <typename T>
  void schedule(void (T::*method)(float), float interval, const std::string& key) {
    T* self = static_cast<T*>(this);
    schedule([self, method](float dt) { (self->*method)(dt); }, interval, key);
  }
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Every timer and the per-frame update.
  void unscheduleAllCallbacks();

  // Stops/continues this node's timers and actions (not its children's).
  void pause();
  void resume();

  // --- Drawing ---------------------------------------------------------------------------------
  // Draws this node and its subtree. `parentTransform` maps the parent's space to the world;
  // `parentOpacity`/`parentColor` are what a cascading parent passes down (255/white otherwise).
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                     Color3B parentColor);
  // Draws this node alone with `worldTransform` (node space -> world); nothing for a plain node.
  virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);
  // Children whose rectangle (getBoundingBox, this node's space) misses `rect` are not drawn, nor
  // anything under them: a long list seen through a small window draws only the rows in view. A
  // child whose pictures reach beyond its own rectangle needs `rect` widened by that much.
  void setChildCullRect(const Rect& rect) {
    childCullRect_ = rect;
    cullsChildren_ = true;
  }
  void clearChildCullRect() { cullsChildren_ = false; }

 protected:
  Node();

  // Called when the content size changes (subclasses lay themselves out again).
  virtual void onContentSizeChanged() {}
  // Walks the children with negative z, draws self, then the rest. visit() calls it after working
  // out this node's transform and colour; overrides of visit (clipping) call it in between.
  void visitChildrenAndSelf(Renderer& renderer, const AffineTransform& world);
  const AffineTransform& lastWorldTransform() const { return worldTransform_; }

 private:
  friend class ActionManager;

  void insertChild(Node* child, int zOrder);
  void detachChild(size_t index, bool cleanup);
  void sortChildrenIfNeeded();
  void collectShownChildren();
  void beginWalk() { ++walking_; }
  // The outermost walk's end tidies up after what happened during it (most walks change nothing).
  void endWalk() {
    if (--walking_ == 0 && (hasNullSlots_ || childrenSortDirty_ || !removedDuringWalk_.empty())) finishWalk();
  }
  void finishWalk();
  void markTransformDirty() { transformDirty_ = true; }
  bool culled(const Node& child) const;

  Vec2 position_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  Vec2 anchor_;
  Size contentSize_;
  bool ignoreAnchor_ = false;

  uint8_t opacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B color_;
  Color3B displayedColor_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;

  bool visible_ = true;
  bool running_ = false;
  bool paused_ = false;     // what the scheduler is not told for a node without timers
  bool scheduled_ = false;  // it has (or may have) timers or a per-frame update
  int tag_ = -1;
  int zOrder_ = 0;
  uint64_t orderOfArrival_ = 0;
  void* userData_ = nullptr;
  RefPtr<Ref> userObject_;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<Node*> removedDuringWalk_;  // detached while walking; released when the walk ends
  int walking_ = 0;
  bool childrenSortDirty_ = false;
  bool hasNullSlots_ = false;
  // The children the walk draws: the shown ones, in drawing order. Rebuilt when a child is added,
  // removed, reordered, shown or hidden, so a cell's hidden effect pictures cost a frame nothing.
  // Left empty while every child is shown (most nodes of a new scene): the walk takes children_.
  std::vector<Node*> shownChildren_;
  bool shownStale_ = true;
  bool allShown_ = false;
  bool cullsChildren_ = false;
  Rect childCullRect_;

  // Cached node-to-parent transform and the last world transform drawn with.
  mutable AffineTransform localTransform_;
  mutable bool transformDirty_ = true;
  AffineTransform worldTransform_;

  // Owned by the ActionManager while this node has actions.
  ActionEntry* actionEntry_ = nullptr;
};

}  // namespace bz
