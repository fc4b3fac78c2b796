/*
 * Keeps the scene tree and what hangs on it: transforms, inherited colour, ordered children,
 * entering and leaving, timers, actions and drawing. Transform setters store a value and mark the
 * cached matrix stale; the next reader rebuilds it. Loops that run children's code sit between
 * beginWalk and endWalk: meanwhile additions go to the end of the list, removals leave null slots,
 * and sorting, compacting and releasing wait for the outermost endWalk. Timers and actions live in
 * the director's scheduler and action manager, which the node tells to pause, resume or forget it.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Contract.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/Touch.h"

namespace bz {
namespace {

// One counter for the whole process, starting at 1, so no two arrivals tie when siblings have
// equal z.
uint64_t nextArrival() {
  static uint64_t arrival = 0;
  return ++arrival;
}

bool isSelfOrAncestor(const Node* candidate, const Node* node) {
  for (const Node* p = node; p; p = p->getParent()) {
    if (p == candidate) return true;
  }
  return false;
}

// Most nodes are opaque under opaque parents: 255 is the identity, so skip the arithmetic.
uint8_t mul8(uint8_t a, uint8_t b) {
  if (b == 255) return a;
  if (a == 255) return b;
  // Rounded product of two fractions of 255: 128 under 128 gives (16384 + 127) / 255 = 64.
  return static_cast<uint8_t>((a * b + 127) / 255);
}

Color3B mulColor(Color3B a, Color3B b) { return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)}; }

// Shared by the ordered insertion and the sort, which must agree on the order. It dereferences
// both pointers, so the list must hold no null slots when it is used.
bool drawsBefore(const Node* a, const Node* b) {
  if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

}  // namespace

Node::Node() : orderOfArrival_(nextArrival()) {}

Node* Node::create() { return autoreleased(new Node()); }

Node::~Node() {
  // Nothing may call back into a half-destroyed node: drop timers and actions first.
  if (scheduled_) scheduler()->unscheduleAllForTarget(this);
  if (actionEntry_) actions()->removeAllActionsFromTarget(this);
  for (Node* child : children_) {
    if (child) {
      // A child held elsewhere outlives this node, so its parent pointer is cleared before the
      // reference is dropped.
      child->parent_ = nullptr;
      child->release();
    }
  }
  for (Node* child : removedDuringWalk_) child->release();
}

// --- Transform -----------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
  // Pictures are placed every frame where they already are: keep the cached transform then. Bit
  // for bit, so that even a zero's sign change reaches the transform.
  if (std::memcmp(&position, &position_, sizeof position) == 0) return;
  position_ = position;
  markTransformDirty();
}

void Node::setScale(float scale) {
  scaleX_ = scaleY_ = scale;
  markTransformDirty();
}

void Node::setScaleX(float scaleX) {
  scaleX_ = scaleX;
  markTransformDirty();
}

void Node::setScaleY(float scaleY) {
  scaleY_ = scaleY;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(Size size) {
  // Subclasses lay themselves out again only on a real change, and their hook runs last so that it
  // reads the new size.
  if (size == contentSize_) return;
  contentSize_ = size;
  markTransformDirty();
  onContentSizeChanged();
}

AffineTransform Node::nodeToParentTransform() const {
  if (transformDirty_) {
    Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Adding the anchor offset makes the position name the bottom-left corner of the unscaled,
    // unrotated node, while the anchor remains the pivot.
    if (ignoreAnchor_) {
      x += ap.x;
      y += ap.y;
    }
    float cosr = 1, sinr = 0;
    if (rotation_ != 0) {
      // Clockwise degrees, so the angle turns the other way round from the usual counter-clockwise.
      float radians = -rotation_ * kPi / 180.f;
      cosr = std::cos(radians);
      sinr = std::sin(radians);
    }
    AffineTransform& t = localTransform_;
    t.a = cosr * scaleX_;
    t.b = sinr * scaleX_;
    t.c = -sinr * scaleY_;
    t.d = cosr * scaleY_;
    // Shifts the result so that the anchor lands on the position. A 100 by 40 node anchored at its
    // centre, placed at (200, 100) with scale 2 and no rotation, gets tx = 200 - 2 * 50 = 100 and
    // ty = 100 - 2 * 20 = 60.
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    transformDirty_ = false;
  }
  return localTransform_;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each ancestor's matrix goes on the left, so a point passes through the nearest parent first
  // and the root last. This uses current values, not those of the last frame drawn.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  // Taking off the anchor offset makes the anchor the origin: in a 100 by 40 node anchored at its
  // centre, (50, 20) becomes (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), nodeToParentTransform());
}

// --- Colour --------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

void Node::setColor(Color3B color) { color_ = color; }

uint8_t Node::computeDisplayedOpacity() const {
  uint8_t value = opacity_;
  // Stops at the first ancestor that does not cascade, which matches drawing, where such a node
  // passes down 255. Its own opacity and everything above it then have no effect here.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = mul8(value, p->opacity_);
  return value;
}

Color3B Node::computeDisplayedColor() const {
  Color3B value = color_;
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) value = mulColor(value, p->color_);
  return value;
}

// --- Tree ----------------------------------------------------------------------------------------

void Node::setZOrder(int z) {
  // Under a parent the siblings must be sorted again; a free node just stores the value, which
  // addChild uses when no z is given.
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    zOrder_ = z;
  }
}

// A null child is passed on rather than dereferenced, so that the contract check in the last
// overload reports it.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
  BZ_REQUIRE(child, "node: addChild with no child ignored");
  BZ_REQUIRE(!child->parent_, "node: addChild of a node that already has a parent ignored (tag %d)", child->tag_);
  // The root of this very tree has no parent and would pass the check above, so the chain upwards
  // is searched as well.
  BZ_REQUIRE(!isSelfOrAncestor(child, this), "node: addChild would make a cycle; ignored (tag %d)", child->tag_);
  // This reference belongs to the children list. It is given back in finishWalk after a removal,
  // or in this node's destructor.
  child->retain();
  child->tag_ = tag;
  child->parent_ = this;
  insertChild(child, zOrder);
  // The child is linked and in the list by now, so its onEnter can reach its parent and siblings.
  // Under a node that is not running it waits for that node's onEnter.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child, int zOrder) {
  child->zOrder_ = zOrder;
  child->orderOfArrival_ = nextArrival();
  shownStale_ = true;
  if (walking_) {
    // Appending keeps the indices of a running walk valid; the order is restored when it ends.
    children_.push_back(child);
    childrenSortDirty_ = true;
    return;
  }
  // Goes after siblings of equal z: with z values 0, 0, 5 a new child at 0 lands at index 2. The
  // binary search relies on the list being sorted whenever no walk is running.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
  children_.insert(pos, child);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  // The walk guard keeps indices stable while the child's exit code runs (it may remove siblings).
  beginWalk();
  // Exit and cleanup run while the child still has its parent, so overrides can use it; unlinking
  // comes after.
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  children_[index] = nullptr;
  hasNullSlots_ = true;
  shownStale_ = true;
  // The list's reference moves to this queue. The endWalk below releases it at once unless an
  // outer walk is still running.
  removedDuringWalk_.push_back(child);
  endWalk();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  beginWalk();
  // The size is read again on each turn, so children added by exit code during the loop are
  // removed too. The outer guard keeps the slots in place, as each detachChild only empties its
  // own.
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]) detachChild(i, cleanup);
  }
  endWalk();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  child->zOrder_ = zOrder;
  // A new arrival number brings the child in front of its equals even when its z stays the same.
  child->orderOfArrival_ = nextArrival();
  childrenSortDirty_ = true;
  shownStale_ = true;
  sortChildrenIfNeeded();
}

void Node::sortChildrenIfNeeded() {
  if (!childrenSortDirty_ || walking_) return;
  // Keys are unique (arrival), so the result does not depend on the sort's stability.
  std::sort(children_.begin(), children_.end(), drawsBefore);
  childrenSortDirty_ = false;
}

void Node::collectShownChildren() {
  shownChildren_.clear();  // keeps its capacity: showing a picture does not allocate
  allShown_ = std::all_of(children_.begin(), children_.end(), [](const Node* c) { return c && c->visible_; });
  if (!allShown_) {
    for (Node* child : children_) {
      if (child && child->visible_) shownChildren_.push_back(child);
    }
  }
  shownStale_ = false;
}

// The order matters. Null slots go first because the sort's comparison dereferences every pointer,
// and releases come last, when the list is consistent again, because a destructor may call back
// into this node.
void Node::finishWalk() {
  if (hasNullSlots_) {
    children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
    hasNullSlots_ = false;
  }
  sortChildrenIfNeeded();
  if (!removedDuringWalk_.empty()) {
    // Releasing may free nodes whose destructors walk their own children, never ours. A release
    // may also remove (and so queue) more of our children: take the list first, then hand its
    // storage back so a node removing a child every few frames keeps one buffer.
    std::vector<Node*> released;
    released.swap(removedDuringWalk_);
    for (Node* child : released) child->release();
    if (removedDuringWalk_.empty()) {
      released.clear();
      removedDuringWalk_.swap(released);
    }
  }
}

size_t Node::getChildrenCount() const {
  if (!hasNullSlots_) return children_.size();
  return static_cast<size_t>(std::count_if(children_.begin(), children_.end(), [](Node* c) { return c; }));
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_) {
    if (child && child->tag_ == tag) return child;
  }
  return nullptr;
}

// A child is checked before its own subtree, and that subtree before the next sibling, so a deep
// match under an earlier child beats a direct child further on.
Node* Node::findDescendantByTag(int tag) const {
  for (Node* child : children_) {
    if (!child) continue;
    if (child->tag_ == tag) return child;
    if (Node* found = child->findDescendantByTag(tag)) return found;
  }
  return nullptr;
}

// --- Lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
  // Running first, so that children added by a child's onEnter enter through addChild.
  running_ = true;
  beginWalk();
  // The count is fixed at the start: children added meanwhile are appended past n and have already
  // entered through addChild.
  for (size_t i = 0, n = children_.size(); i < n; ++i) {
    Node* child = children_[i];
    if (child && !child->running_) child->onEnter();
  }
  endWalk();
  // Comes last, so this node's own timers and actions continue only once its children have
  // entered.
  resume();
}

void Node::onEnterTransitionDidFinish() {
  beginWalk();
  // On a running node addChild makes this call for a newcomer itself; the fixed count keeps it
  // from coming twice.
  for (size_t i = 0, n = children_.size(); i < n; ++i) {
    if (Node* child = children_[i]) child->onEnterTransitionDidFinish();
  }
  endWalk();
}

void Node::onExitTransitionDidStart() {
  beginWalk();
  for (size_t i = 0, n = children_.size(); i < n; ++i) {
    if (Node* child = children_[i]) child->onExitTransitionDidStart();
  }
  endWalk();
}

void Node::onExit() {
  pause();
  // Cleared before the children leave, so a child added by their exit code is not entered into a
  // node that is leaving.
  running_ = false;
  beginWalk();
  for (size_t i = 0, n = children_.size(); i < n; ++i) {
    Node* child = children_[i];
    if (child && child->running_) child->onExit();
  }
  endWalk();
}

// Ends timers and actions for good, where onExit only pauses them. That is why a node removed
// without cleanup can be added again and carry on where it stopped.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  beginWalk();
  for (size_t i = 0, n = children_.size(); i < n; ++i) {
    if (Node* child = children_[i]) child->cleanup();
  }
  endWalk();
}

// --- Actions -------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // The last argument makes the action start paused on a node that is not running; the resume() in
  // onEnter sets it going.
  actions()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  if (actionEntry_) actions()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  // The target check leaves alone an action that runs on another node.
  if (action && action->getTarget() == this) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// --- Timers --------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
  // Stays set when a single timer is unscheduled, so it means there may be timers;
  // unscheduleAllCallbacks is what clears it.
  scheduled_ = true;
  // The lambda holds a bare `this`, so the destructor has to unschedule the node before it is
  // gone.
  scheduler()->scheduleUpdate(this, this, priority, [this](float dt) { update(dt); });
  if (!running_ || paused_) scheduler()->pauseTarget(this);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  scheduled_ = true;
  scheduler()->schedule(this, this, key, std::move(fn), interval, repeat, delay);
  // A timer set up before the node enters, or while it is paused, must not fire yet; resume()
  // releases it.
  if (!running_ || paused_) scheduler()->pauseTarget(this);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // Interval 0 with repeat 0 means one call in all, after `delay`.
  schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(this, key); }

void Node::unscheduleAllCallbacks() {
  if (!scheduled_) return;
  scheduler()->unscheduleAllForTarget(this);
  scheduled_ = false;
}

// A node that never had a timer or an action (most of a scene) asks nobody: a teardown pauses and
// cleans up every node of the tree.
void Node::pause() {
  // Recorded even when nobody is told, because a timer scheduled later reads it to decide whether
  // to start paused.
  paused_ = true;
  if (scheduled_) scheduler()->pauseTarget(this);
  if (actionEntry_) actions()->pauseTarget(this);
}

void Node::resume() {
  paused_ = false;
  if (scheduled_) scheduler()->resumeTarget(this);
  if (actionEntry_) actions()->resumeTarget(this);
}

// --- Drawing -------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
  // A hidden node skips its whole subtree, and its displayed colour, opacity and world transform
  // keep the values of the last frame it was drawn in.
  if (!visible_) return;
  displayedOpacity_ = mul8(opacity_, parentOpacity);
  displayedColor_ = mulColor(color_, parentColor);
  // Most nodes did not move since the last frame: their cached transform, no call.
  worldTransform_ = parentTransform * (transformDirty_ ? nodeToParentTransform() : localTransform_);
  visitChildrenAndSelf(renderer, worldTransform_);
}

void Node::visitChildrenAndSelf(Renderer& renderer, const AffineTransform& world) {
  if (children_.empty()) {  // most nodes drawn are leaves: no walk to guard
    draw(renderer, world);
    return;
  }
  sortChildrenIfNeeded();
  // Follows the sort so that the copy is in drawing order, and is skipped mid-walk because an
  // outer pass may be looping over that same copy.
  if (shownStale_ && !walking_) collectShownChildren();
  // Re-entered in the middle of its own walk with the list out of date (never in a plain tree):
  // every child, as the list stands.
  const std::vector<Node*>& list = shownStale_ || allShown_ ? children_ : shownChildren_;
  uint8_t passOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
  Color3B passColor = cascadeColor_ ? displayedColor_ : Color3B::white();
  beginWalk();
  // A child removed or hidden by a draw during this walk is still listed: check it each time.
  auto drawn = [this](const Node* child) {
    return child && child->parent_ == this && child->visible_ && (!cullsChildren_ || !culled(*child));
  };
  // Indices rather than iterators: a draw that adds a child may make the vector move its storage.
  size_t i = 0, n = list.size();
  for (; i < n; ++i) {
    Node* child = list[i];
    // Children with z -1, 0 and 3 are drawn as -1, this node, 0, 3. The index carries over into
    // the second loop, so none is visited twice.
    if (child && child->parent_ == this && child->zOrder_ >= 0) break;
    if (drawn(child)) child->visit(renderer, world, passOpacity, passColor);
  }
  draw(renderer, world);
  for (; i < n; ++i) {
    Node* child = list[i];
    if (drawn(child)) child->visit(renderer, world, passOpacity, passColor);
  }
  endWalk();
}

// Only the child's own rectangle counts, not those of its descendants: a plain container left at
// zero content size has a box without area, however large the pictures inside it.
bool Node::culled(const Node& child) const {
  return cullsChildren_ && !childCullRect_.intersectsRect(child.getBoundingBox());
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace bz
