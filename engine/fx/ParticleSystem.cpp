/*
 * Reads particle settings from a property list and simulates and draws the particles they
 * describe. parsePlist() fills a ParticleConfig, and the constructor takes a copy, limits the
 * count and schedules updates. Each update() first adds particles through addParticle(), then ages
 * and moves all live ones, and draw() turns them into quads. Positions are kept relative to the
 * emitter, together with the world point of birth that draw() needs for free particles.
 */
#include "engine/fx/ParticleSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/base/Log.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace bz {
namespace {

// -1 .. 1 from the game's generator, so seeded runs repeat.
float randomMinus1To1() { return static_cast<float>(lrand48()) / 1073741824.f - 1.f; }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Each channel gets its own random offset, so the hue can shift as well as the brightness. A base
// of 0.9 with variance 0.3 ranges from 0.6 to 1.2 and is cut at 1.
Color4F varied(const Color4F& base, const Color4F& var) {
  return {clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
          clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
}

// The OpenGL blend-factor numbers particle files store.
bool blendFactorFromGl(long value, BlendFactor& out) {
  switch (value) {
    case 0:
      out = BlendFactor::Zero;
      return true;
    case 1:
      out = BlendFactor::One;
      return true;
    case 0x300:
      out = BlendFactor::SrcColor;
      return true;
    case 0x301:
      out = BlendFactor::OneMinusSrcColor;
      return true;
    case 0x302:
      out = BlendFactor::SrcAlpha;
      return true;
    case 0x303:
      out = BlendFactor::OneMinusSrcAlpha;
      return true;
    case 0x304:
      out = BlendFactor::DstAlpha;
      return true;
    case 0x305:
      out = BlendFactor::OneMinusDstAlpha;
      return true;
    case 0x306:
      out = BlendFactor::DstColor;
      return true;
    case 0x307:
      out = BlendFactor::OneMinusDstColor;
      return true;
    default:
      // The output is left untouched, so the caller keeps the default it put there.
      return false;
  }
}

// Numbers stay as text here; parsePlist() converts and checks only the keys it asks for, so a
// malformed value under an unknown key does no harm.
struct PlistValues {
  std::map<std::string, std::string> numbers;  // <real>, <integer>, <true/>, <false/>
  std::map<std::string, std::string> strings;
};

bool readDict(const tinyxml2::XMLElement* dict, PlistValues& out, std::string& error) {
  for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
    const char* name = key->GetText();
    // A value is the element right after its key. When a key appears twice with the same kind of
    // value, the later one wins.
    const tinyxml2::XMLElement* value = key->NextSiblingElement();
    if (!name || !value) {
      error = "a key without a value";
      return false;
    }
    std::string type = value->Name();
    const char* text = value->GetText();
    if (type == "real" || type == "integer") {
      out.numbers[name] = text ? text : "";
    } else if (type == "true" || type == "false") {
      out.numbers[name] = type == "true" ? "1" : "0";
    } else if (type == "string") {
      out.strings[name] = text ? text : "";
    }
    // Other value kinds (embedded data, nested dicts) carry nothing this node uses.
  }
  return true;
}

}  // namespace

bool ParticleConfig::parsePlist(const std::string& xml, ParticleConfig& out, std::string* errorOut) {
  std::string error;
  auto fail = [&](const std::string& why) {
    if (errorOut) *errorOut = why;
    return false;
  };
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return fail("not XML");
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
  if (!dict) return fail("no property-list dictionary");
  PlistValues v;
  if (!readDict(dict, v, error)) return fail(error);
  // This key is what tells a particle file from any other property list.
  if (v.numbers.find("maxParticles") == v.numbers.end()) return fail("no maxParticles: not a particle file");

  ParticleConfig c;
  bool numbersOk = true;
  // A missing key gives the fallback without an error. A malformed one also gives the fallback but
  // clears numbersOk, so the fields can be read straight through with one check near the end. The
  // message names the last bad key read.
  auto num = [&](const char* key, float fallback) -> float {
    auto it = v.numbers.find(key);
    if (it == v.numbers.end()) return fallback;
    char* end = nullptr;
    float f = std::strtof(it->second.c_str(), &end);
    if (it->second.empty() || *end != '\0' || !std::isfinite(f)) {
      error = std::string("bad number for ") + key;
      numbersOk = false;
      return fallback;
    }
    return f;
  };
  // Builds the four key names from a prefix, such as startColorRed from startColor. A channel
  // missing from the file keeps its own default.
  auto colour = [&](const char* prefix, Color4F fallback) {
    std::string p = prefix;
    return Color4F(num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
                   num((p + "Blue").c_str(), fallback.b), num((p + "Alpha").c_str(), fallback.a));
  };

  float maxParticles = num("maxParticles", 0);
  // The range is limited while the value is still a float, because converting a float too large
  // for an int is undefined. A fraction is then cut off: 12.7 becomes 12.
  if (numbersOk && (maxParticles < 0 || maxParticles > kMaxParticles)) {
    log("ParticleSystem: %g particles asked for, using %d", maxParticles, kMaxParticles);
    maxParticles = maxParticles < 0 ? 0 : kMaxParticles;
  }
  c.totalParticles = static_cast<int>(maxParticles);
  // A duration of -1 means that update() never stops emission by time.
  c.duration = num("duration", -1);
  c.gravity = Vec2(num("gravityx", 0), num("gravityy", 0));
  c.speed = num("speed", 0);
  c.speedVar = num("speedVariance", 0);
  c.angle = num("angle", 0);
  c.angleVar = num("angleVariance", 0);
  c.life = num("particleLifespan", 1);
  c.lifeVar = num("particleLifespanVariance", 0);
  c.startSize = num("startParticleSize", 0);
  c.startSizeVar = num("startParticleSizeVariance", 0);
  // An end size of -1 is a marker that addParticle() reads as keeping the start size.
  c.endSize = num("finishParticleSize", -1);
  c.endSizeVar = num("finishParticleSizeVariance", 0);
  c.startSpin = num("rotationStart", 0);
  c.startSpinVar = num("rotationStartVariance", 0);
  c.endSpin = num("rotationEnd", 0);
  c.endSpinVar = num("rotationEndVariance", 0);
  c.radialAccel = num("radialAcceleration", 0);
  c.radialAccelVar = num("radialAccelVariance", 0);
  c.tangentialAccel = num("tangentialAcceleration", 0);
  c.tangentialAccelVar = num("tangentialAccelVariance", 0);
  c.sourcePositionVar = Vec2(num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0));
  c.startColor = colour("startColor", c.startColor);
  c.startColorVar = colour("startColorVariance", c.startColorVar);
  c.endColor = colour("finishColor", c.endColor);
  c.endColorVar = colour("finishColorVariance", c.endColorVar);
  // Particle files give no rate: they emit their whole count over one lifespan.
  c.emissionRate = num("emissionRate", c.life > 0 ? static_cast<float>(c.totalParticles) / c.life : 0);
  // Other emitter types are logged but still loaded, and run with the gravity settings.
  if (num("emitterType", 0) != 0) log("ParticleSystem: only gravity mode is simulated");
  if (num("positionType", 0) == 2) c.positionType = PositionType::Grouped;
  // Both start from the defaults, so a missing or unknown factor leaves its side unchanged.
  BlendFactor src = c.blend.src, dst = c.blend.dst;
  if (v.numbers.count("blendFuncSource") && !blendFactorFromGl(std::lround(num("blendFuncSource", 1)), src)) {
    log("ParticleSystem: unknown source blend factor, using the default");
  }
  if (v.numbers.count("blendFuncDestination") &&
      !blendFactorFromGl(std::lround(num("blendFuncDestination", 0x303)), dst)) {
    log("ParticleSystem: unknown destination blend factor, using the default");
  }
  c.blend = {src, dst};
  auto texture = v.strings.find("textureFileName");
  if (texture != v.strings.end()) c.textureFile = texture->second;
  // Checked before the output is written, so a failed parse leaves the caller's config as it was.
  if (!numbersOk) return fail(error);
  out = c;
  return true;
}

ParticleSystem* ParticleSystem::create(const ParticleConfig& config) {
  auto* system = new ParticleSystem(config);
  system->autorelease();
  return system;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  std::string path = FileUtils::shared().fullPathForFilename(plistFile);
  std::string text;
  if (path.empty() || !FileUtils::readTextFile(path, text)) {
    log("ParticleSystem: %s not found", plistFile.c_str());
    return nullptr;
  }
  ParticleConfig config;
  std::string error;
  if (!ParticleConfig::parsePlist(text, config, &error)) {
    log("ParticleSystem: %s is not a particle file: %s", plistFile.c_str(), error.c_str());
    return nullptr;
  }
  // Particle files name their picture relative to themselves.
  size_t slash = path.rfind('/');
  // For fx/fire.plist naming spark.png, fx/spark.png is used if it exists. Otherwise the name
  // stays as written for the texture cache to look up. Absolute names are left alone.
  if (!config.textureFile.empty() && config.textureFile[0] != '/' && slash != std::string::npos) {
    std::string beside = path.substr(0, slash + 1) + config.textureFile;
    if (FileUtils::isFileExist(beside)) config.textureFile = beside;
  }
  return create(config);
}

ParticleSystem::ParticleSystem(const ParticleConfig& config) : config_(config) {
  // Limited again because a config can also be filled in by hand, without parsePlist(). The
  // reserve and the birth loop both convert this count to an unsigned size, where a negative one
  // would become huge.
  config_.totalParticles = std::clamp(config_.totalParticles, 0, ParticleConfig::kMaxParticles);
  particles_.reserve(static_cast<size_t>(config_.totalParticles));
  if (!config_.textureFile.empty()) setTexture(TextureCache::shared().addImage(config_.textureFile));
  scheduleUpdate();
}

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

// Takes its own reference to the new texture before dropping the old, so passing the current
// texture again cannot free it. Null leaves the system without a texture.
void ParticleSystem::setTexture(Texture2D* texture) {
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

// Ends births only: particles already alive go on moving in update() until their time runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
}

// Unlike stopSystem(), removes the live particles at once and starts the emission clock again.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

Vec2 ParticleSystem::emitterWorldOrigin() const { return convertToWorldSpace(Vec2(0, 0)); }

// The random values come from one shared sequence, so adding, removing or reordering draws changes
// what a seeded run shows.
void ParticleSystem::addParticle() {
  const ParticleConfig& c = config_;
  Particle p;
  p.timeToLive = c.life + c.lifeVar * randomMinus1To1();
  // The return also protects the divisions by timeToLive below. A life of 1 with variance 2 ranges
  // from -1 to 3.
  if (p.timeToLive <= 0) return;  // born dead: a wide life spread around a short life
  p.pos = Vec2(c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1());
  p.startWorld = emitterWorldOrigin();

  Color4F start = varied(c.startColor, c.startColorVar);
  Color4F end = varied(c.endColor, c.endColorVar);
  p.color = start;
  // Changes are stored per second, so that the end value is reached as the life runs out: red from
  // 1 to 0 over 2 seconds gives -0.5.
  p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive, (end.b - start.b) / p.timeToLive,
                  (end.a - start.a) / p.timeToLive};

  p.size = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
  if (c.endSize == -1) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
    // Growing from 10 to 30 over 2 seconds gives 10 a second.
    p.deltaSize = (endSize - p.size) / p.timeToLive;
  }
  p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
  float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
  p.deltaRotation = (endSpin - p.rotation) / p.timeToLive;

  // Angles are in degrees from the x axis, so 90 sends the particle along +y. A negative speed,
  // possible with a wide variance, reverses the direction.
  float a = (c.angle + c.angleVar * randomMinus1To1()) * kPi / 180.f;
  float speed = c.speed + c.speedVar * randomMinus1To1();
  p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
  p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
  p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (!(dt > 0)) return;
  if (active_) {
    // A config without a rate of its own gets the whole count spread over one lifespan, as in
    // parsePlist().
    float rate = config_.emissionRate > 0 ? config_.emissionRate
                                          : (config_.life > 0 ? config_.totalParticles / config_.life : 0);
    if (rate > 0) {
      float interval = 1.f / rate;
      const size_t total = static_cast<size_t>(config_.totalParticles);
      // Time is not saved up while the system is full; otherwise the first free places would be
      // filled in a burst.
      if (particles_.size() < total) emitCounter_ += dt;
      // At most one system's worth of births a frame: particles born dead add nothing to the
      // count, so a short life with a huge rate (a damaged file) would otherwise spin here.
      size_t births = 0;
      // Emits one particle per interval and carries the rest over. At 50 a second the interval is
      // 0.02, so a step of 0.05 gives two births and leaves about 0.01 for the next update.
      while (particles_.size() < total && emitCounter_ > interval && births < total) {
        addParticle();
        emitCounter_ -= interval;
        ++births;
      }
      // At the limit the remaining time is dropped, so the backlog does not carry over into later
      // frames.
      if (births == total) emitCounter_ = 0;
    }
    elapsed_ += dt;
    if (config_.duration != -1 && elapsed_ > config_.duration) stopSystem();
  }

  // Particles born above are aged here by the full step as well, so one with less time left than
  // dt goes before it is ever drawn.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, which makes removal cheap but changes the drawing order.
      // The index stays put so that the moved particle gets its own step next.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    Vec2 radial;
    // Radial points away from the emitter. A particle exactly at the origin has no direction, and
    // dividing by its zero length must be avoided.
    if (p.pos.x != 0 || p.pos.y != 0) radial = p.pos / p.pos.length();
    // The radial direction turned a quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
    // The velocity changes before the position, so the new speed already counts in this step: from
    // rest, with gravity -100 and a step of 0.1, the speed is -10 and the move is -1.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
               p.color.a + p.deltaColor.a * dt};
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Waits until the last particle has died, not just until emission ends. It comes last because
  // removal from the parent may free this node.
  if (!active_ && particles_.empty() && config_.autoRemoveOnFinish && getParent()) {
    unscheduleUpdate();
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& worldTransform) {
  if (particles_.empty()) return;
  const bool free = config_.positionType == ParticleConfig::PositionType::Free;
  // The inverse is needed only for free particles, whose world birth points have to be brought
  // into node space.
  const AffineTransform toNode = free ? worldTransform.inverse() : AffineTransform::identity();
  const Vec2 nodeOriginInWorld = worldTransform.apply(Vec2(0, 0));
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity() / 255.f;
  Quad q;
  q.texture = texture_;
  if (texture_) q.sourceRect = Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
  q.blend = config_.blend;
  q.owner = this;
  q.tag = getTag();
  for (const Particle& p : particles_) {
    // Free particles stay at their birth place: shift by how far the emitter moved since.
    Vec2 centre = p.pos;
    // If an emitter without rotation or scale moves from x 100 to 130, the shift is -30, so the
    // particle still appears around 100. Grouped particles skip this and move with the node.
    if (free) centre += toNode.apply(p.startWorld) - toNode.apply(nodeOriginInWorld);
    float h = p.size / 2;
    float r = -p.rotation * kPi / 180.f;  // clockwise degrees
    float cs = std::cos(r), sn = std::sin(r);
    const Vec2 offsets[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int k = 0; k < 4; ++k) {
      // Turns the corner around the particle's centre before the node's transform applies. At 90
      // degrees with a half size of 5, corner (5, -5) goes to (-5, -5), a clockwise turn with y
      // up.
      Vec2 o(offsets[k].x * cs - offsets[k].y * sn, offsets[k].x * sn + offsets[k].y * cs);
      q.corners[k] = worldTransform.apply(centre + o);
    }
    // The steps in update() can carry a channel slightly past 0 or 1, so it is limited before the
    // conversion to a byte. Red 0.5 with a node tint of 200 gives 100.
    q.color = Color3B(static_cast<uint8_t>(clamp01(p.color.r) * tint.r),
                      static_cast<uint8_t>(clamp01(p.color.g) * tint.g),
                      static_cast<uint8_t>(clamp01(p.color.b) * tint.b));
    // The particle's alpha multiplies the node's opacity: 0.5 under a displayed opacity of 128
    // gives 64.
    q.opacity = static_cast<uint8_t>(std::lround(clamp01(p.color.a) * opacity * 255.f));
    renderer.drawQuad(q);
  }
}

}  // namespace bz
