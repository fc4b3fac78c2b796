// The login screen: the title picture, a social-network login button and a guest button. The
// first scene for a player who is not logged in, and where every scene goes back to when the
// Java side reports a failed social login or a forced log-out.
//
// The scene is a layer under tag 103 of an otherwise empty engine scene. It sends only the notice
// request (when one is pending) and the guest login; the guest login's answer and the social
// login (run by the hub) replace it with the ranking hub.
#pragma once

#include "engine/scene/Layer.h"
#include "src/net/NetHooks.h"

namespace bz {
class Node;
class Ref;
class Scene;
}  // namespace bz

class TitleScene : public bz::Layer, public NetworkCallbackTarget {
 public:
  // Button tags.
  static constexpr int kTagSocialLogin = 0;
  static constexpr int kTagGuestLogin = 1;
  // Where the buttons sit: x is the window centre.
  static constexpr float kSocialButtonY = 140.f;
  static constexpr float kGuestButtonY = 60.f;
  static constexpr float kBackgroundScale = 1.18f;
  // Z-orders of the popups: the ones the scene itself shows, and the failed-login message.
  static constexpr int kPopupZ = 10;
  static constexpr int kLoginFailedPopupZ = 99;

  // A new title in a new engine scene, its layer scaled by appGraphicInfo.fitScale.
  static bz::Scene* scene();
  // Registers scene() as the title scene kind with the scene switch.
  static void registerSceneKind();
  static TitleScene* create();
  ~TitleScene() override;

  // Both buttons call this with themselves as sender.
  void titleMenuButtonClick(bz::Ref* sender);
  // The end of the press animation: acts on pressedTag.
  void titleMenuButtonClickCallback();
  void update(float dt) override;
  void callfunc_network(int packetType, int state) override;
  // The back key asks the Java side whether to quit, whatever is open.
  void onKeyBackClicked() override;
  // A fresh title in place of this one, from an action (so a caller inside a handler of this
  // scene finishes first).
  void replaceTitle();
  void replaceTitleCallback();

  bz::Node* mainLayer = nullptr;      // child: background, menu, login-failed popups
  bz::Node* pressedButton = nullptr;  // a button of the menu in mainLayer
  int pressedTag = -1;
  bool bannerHandled = false;

 protected:
  TitleScene();
  bool init();
};
