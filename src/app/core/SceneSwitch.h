// The one place where scenes are made and replaced. Each scene kind registers a factory here (its
// own module does, so nothing below the scenes needs to know their classes); callers ask for a
// kind and whether to fade.
//
// Scenes replace each other; nothing is pushed. A faded change goes through black in
// SCENE_FADE_SECONDS. The replacement happens at the director's next change point, so a callback
// of the old scene may ask for it.
#pragma once

#include <functional>

namespace bz {
class Node;
class Scene;
}  // namespace bz

inline constexpr float SCENE_FADE_SECONDS = 0.5f;

// Makes a new, autoreleased scene of one kind (nullptr when it cannot).
using SceneFactory = std::function<bz::Scene*()>;

// Registers the factory of `kind` (1..4, SceneKinds.h), replacing any earlier one; an empty
// function unregisters it. Other kinds break a contract (engine/base/Contract.h): a debug build
// stops, a release build logs and registers nothing.
void setSceneFactory(int kind, SceneFactory factory);
bool hasSceneFactory(int kind);

// A new scene of `kind`, or nullptr (and a log line) when no factory is registered for it.
bz::Scene* sceneCreate(int kind);

// Creates a scene of `kind` and puts it on screen: the first scene runs at once; otherwise it
// replaces the running one, through a fade when `fade`. Returns false (and changes nothing) when
// no scene could be made.
bool sceneReplace(int kind, bool fade);

// What every scene does when it is initialised: adds `layer` to `scene` under the tag of `kind`
// and records `kind` and `layer` as appInfo.scene_type and appInfo.scene_layer.
void sceneMainLayerRegister(bz::Scene* scene, bz::Node* layer, int kind);

// Records `layer` as appInfo.scene_layer and keeps a weak handle to it, so the record can be
// checked later: a scene may be built and then freed without ever running (or be freed before
// its successor is built), and the overlay and the error popup must not land on a freed layer.
void sceneLayerSet(bz::Node* layer);
// appInfo.scene_layer while the layer it names is alive. Once that layer is freed the field is
// cleared and nullptr returned. A layer written into the field directly (rather than through
// sceneLayerSet) is taken as alive at its first read and watched from then on.
bz::Node* sceneLayerCurrent();

// The running scene's child with the tag of appInfo.scene_type; nullptr when no scene is running
// yet, during a transition, or when the kind is not one of the four.
bz::Node* runningSceneLayer();
