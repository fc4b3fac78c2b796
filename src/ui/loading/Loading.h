// The loading overlay: a small looping animation over the current scene while the game waits for
// the server. While it is up (appInfo.loading_shown) every scene handler ignores input.
#pragma once

namespace bz {
class Animation;
class Layer;
}  // namespace bz

inline constexpr int LOADING_ANI_CNT = 6;
inline constexpr int LOADING_ANI_FRAMES = 13;
inline constexpr float LOADING_FRAME_SECONDS = 0.1f;
inline constexpr int LOADING_OVERLAY_Z = 100;
inline constexpr float LOADING_TIMEOUT_SECONDS = 60;

// The six animations, cut from "loading_01.png"; null until setLoadingAni().
extern bz::Animation* loadingAni[LOADING_ANI_CNT];

// Builds and retains the six animations, once (start-up); later calls keep the first ones.
void setLoadingAni();
// Tests: releases the animations so the next setLoadingAni builds them again.
void loadingAniRelease();

// A new overlay layer: animation 0 at the window centre and one of animations 1..5 (lrand48)
// 10 points above it, both looping. Builds the animations first if start-up has not.
bz::Layer* getLoadingLayer();

// Shows the overlay on the current scene's main layer (appInfo.scene_layer before the first scene
// runs, or when appInfo.overlay_on_layer asks for it) at z 100 and locks the buttons. Nothing when
// it is shown already or no scene has been initialised.
void loadingAdd();
// Removes the overlay and unlocks.
void loadingRemove();
// Whether the start-up data has arrived is loadingComplete(), kept with the records (AppState.h)
// because the protocol asks it too.

// The scenes' watchdog: while the overlay is shown, adds `dt` to appInfo.loading_timer; true once
// it has been up for more than 60 seconds (the scene then reports a network error).
bool loadingTimedOut(float dt);
