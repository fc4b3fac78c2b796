// Text makers: the sprite-frame list of the star sheet and the particle files.
#include <cstdio>
#include <sstream>

#include "tools/artwork/Makers.h"

namespace art {

namespace {

// Builds two kinds of property-list text, which registerParticleMakers enters in the registry as
// "frames" and "particles". Both makers read their first argument with a default, write the whole
// document into a string stream and return it. They share plistHead, which leaves the plist and
// its outer dict open, so a maker has to close both at its own end.
std::string plistHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
}

// bg_stars.plist: seven 32-pixel frames side by side, named bg_star_01.png ...
std::string framesList(const MakerContext& ctx) {
  std::string sheet = ctx.arg(0, "bg_stars");
  std::ostringstream o;
  o << plistHead() << "  <key>frames</key>\n  <dict>\n";
  // The index counts from 0 while names count from 1: i = 2 gives bg_star_03.png cut at {64,0}.
  // The entries have to match the way the sheet picture is laid out.
  for (int i = 0; i < 7; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bg_star_%02d.png", i + 1);
    o << "    <key>" << name << "</key>\n    <dict>\n"
      << "      <key>frame</key><string>{{" << i * 32 << ",0},{32,32}}</string>\n"
      << "      <key>offset</key><string>{0,0}</string>\n"
      << "      <key>rotated</key><false/>\n"
      << "      <key>sourceSize</key><string>{32,32}</string>\n    </dict>\n";
  }
  // The last two closing tags end the dict and plist that plistHead opened.
  o << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
    << "    <key>textureFileName</key><string>" << sheet << ".png</string>\n  </dict>\n</dict>\n</plist>\n";
  return o.str();
}

// The looks below fill this struct by position, so moving or inserting a field silently shifts the
// later numbers.
struct ParticleLook {
  int maxParticles;
  float duration, life, lifeVar, speed, speedVar, angle, angleVar, gravityY;
  float startSize, startSizeVar, endSize;
  float sr, sg, sb, sa, er, eg, eb, ea;
  float spreadX, spreadY;
};

// Any argument other than "heart_trail" gives the burst, so a misspelt look still produces a valid
// file.
std::string particles(const MakerContext& ctx) {
  std::string look = ctx.arg(0, "sparkle");
  // A pink trail that follows a flying heart, or a golden burst that falls back.
  ParticleLook p = look == "heart_trail" ? ParticleLook{60, -1, 0.6f,  0.2f,  30, 15, 270,   40,    -40, 18, 6,
                                                        4,  1,  0.55f, 0.75f, 1,  1,  0.85f, 0.95f, 0,   6,  6}
                                         // Sparse and small: the celebrations burst over their banners' words.
                                         : ParticleLook{24, 0.3f, 0.8f, 0.2f, 150,   50, 90, 180,  -220, 12, 4,
                                                        2,  1,    0.9f, 0.4f, 0.85f, 1,  1,  0.7f, 0,    10, 10};
  std::ostringstream o;
  // Both helpers write into the same stream, so entries appear in the order of the calls.
  auto real = [&](const char* key, float v) { o << "  <key>" << key << "</key><real>" << v << "</real>\n"; };
  auto integer = [&](const char* key, int v) { o << "  <key>" << key << "</key><integer>" << v << "</integer>\n"; };
  o << plistHead();
  integer("maxParticles", p.maxParticles);
  real("duration", p.duration);
  integer("emitterType", 0);
  real("particleLifespan", p.life);
  real("particleLifespanVariance", p.lifeVar);
  real("speed", p.speed);
  real("speedVariance", p.speedVar);
  real("angle", p.angle);
  real("angleVariance", p.angleVar);
  real("gravityx", 0);
  real("gravityy", p.gravityY);
  real("startParticleSize", p.startSize);
  real("startParticleSizeVariance", p.startSizeVar);
  real("finishParticleSize", p.endSize);
  real("finishParticleSizeVariance", 0);
  real("rotationStart", 0);
  real("rotationStartVariance", 180);
  real("rotationEnd", 0);
  real("rotationEndVariance", 180);
  real("sourcePositionVariancex", p.spreadX);
  real("sourcePositionVariancey", p.spreadY);
  real("startColorRed", p.sr);
  real("startColorGreen", p.sg);
  real("startColorBlue", p.sb);
  real("startColorAlpha", p.sa);
  real("finishColorRed", p.er);
  real("finishColorGreen", p.eg);
  real("finishColorBlue", p.eb);
  real("finishColorAlpha", p.ea);
  // A look with a positive duration emits its full count within that time: the burst gives 24 /
  // 0.3 = 80 a second. The trail's duration is -1, so its count is divided by the particle life
  // instead, 60 / 0.6 = 100 a second, which replaces particles as fast as they die.
  real("emissionRate", p.duration > 0 ? p.maxParticles / p.duration : p.maxParticles / p.life);
  integer("blendFuncSource", 770);     // source alpha
  integer("blendFuncDestination", 1);  // one: additive light
  o << "  <key>textureFileName</key><string>boom_01.png</string>\n</dict>\n</plist>\n";
  return o.str();
}

}  // namespace

void registerParticleMakers(MakerRegistry& r) {
  r.texts["frames"] = framesList;
  r.texts["particles"] = particles;
}

}  // namespace art
