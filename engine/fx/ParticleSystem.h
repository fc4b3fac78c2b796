// A particle emitter node: gravity-mode particles, simulated every frame and drawn as quads.
//
// Configure it in code (a ParticleConfig) or load an XML ".plist" particle file. Randomness comes
// from lrand48, so a test that seeds srand48 replays the same particles. Times are seconds,
// angles degrees (0 = right, counter-clockwise), sizes points, colours 0..1.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace bz {

class Texture2D;

struct ParticleConfig {
  // Above this a file is taken to be damaged: its count is cut down to it.
  static constexpr int kMaxParticles = 10000;

  int totalParticles = 0;   // alive at once, at most
  float duration = -1;      // seconds of emission; -1 emits until stopSystem()
  float emissionRate = 0;   // particles per second; 0 means totalParticles / life
  std::string textureFile;  // through TextureCache (a placeholder when missing)

  Vec2 sourcePositionVar;  // spawn spread around the node's origin
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float angle = 0, angleVar = 0;
  float life = 1, lifeVar = 0;
  float startSize = 0, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // -1: keeps the start size
  float startSpin = 0, startSpinVar = 0;
  float endSpin = 0, endSpinVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  Color4F startColor, startColorVar{0, 0, 0, 0};
  Color4F endColor, endColorVar{0, 0, 0, 0};
  BlendFunc blend = BlendFunc::alphaPremultiplied();

  // Free: particles stay where they were born when the node moves. Grouped: they move with it.
  enum class PositionType { Free, Grouped };
  PositionType positionType = PositionType::Free;
  // Removes the node from its parent once emission is over and the last particle died.
  bool autoRemoveOnFinish = false;

  // Reads an XML property-list particle file's text. False (and `error` set) for text that is
  // not one; unknown keys are ignored, missing ones keep the defaults above.
  static bool parsePlist(const std::string& xml, ParticleConfig& out, std::string* error = nullptr);
};

class ParticleSystem : public Node {
 public:
  struct Particle {
    Vec2 pos;         // relative to the emitter origin (node space, or world axes when Free)
    Vec2 startWorld;  // the emitter's world origin at birth (Free)
    Vec2 dir;
    float radialAccel, tangentialAccel;
    Color4F color, deltaColor;
    float size, deltaSize;
    float rotation, deltaRotation;
    float timeToLive;
  };

  // Starts emitting at once.
  static ParticleSystem* create(const ParticleConfig& config);
  // A ".plist" particle file found through FileUtils; nullptr (and a log line) when it is missing
  // or not a particle file. Its texture is looked up beside it first.
  static ParticleSystem* create(const std::string& plistFile);

  const ParticleConfig& config() const { return config_; }
  Texture2D* getTexture() const { return texture_; }
  void setTexture(Texture2D* texture);

  // Emission ends (the living particles play out); resetSystem starts over with none alive.
  void stopSystem();
  void resetSystem();
  bool isActive() const { return active_; }
  size_t getParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

  ~ParticleSystem() override;

 protected:
  explicit ParticleSystem(const ParticleConfig& config);

 private:
  void addParticle();
  Vec2 emitterWorldOrigin() const;

  ParticleConfig config_;
  Texture2D* texture_ = nullptr;  // retained
  std::vector<Particle> particles_;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
};

}  // namespace bz
