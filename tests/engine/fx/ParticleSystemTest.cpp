/*
 * Checks particle systems from three sides: property-list text parsed into a config, single
 * particles stepped by hand against worked-out physics, and bursts run inside a scene. The file
 * tests write a property list into a temporary directory, build a system from its path, and
 * compare the config, the texture and the recorded quads. The others fill a ParticleConfig in
 * code, advance it with update or the headless engine, and read the live particles or a
 * RecordingRenderer. Textures live in a shared cache and new systems in an autorelease pool, so
 * tests that fill these clear them before ending.
 */
#include "engine/fx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/Image.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessFixture.h"

namespace bz {
namespace {

std::string plist(const std::string& dictBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict>\n" +
         dictBody + "</dict></plist>\n";
}

// A full emitter description, including entries that the parser has to step over: embedded image
// data that is no real picture, and an unknown key whose value is a nested dictionary. No emission
// rate is given, so that it must be derived.
const char* kSparkle = R"(
  <key>maxParticles</key><integer>40</integer>
  <key>duration</key><real>0.25</real>
  <key>emitterType</key><real>0</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-300.5</real>
  <key>speed</key><real>120</real>
  <key>speedVariance</key><real>30</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>180</real>
  <key>particleLifespan</key><real>0.8</real>
  <key>particleLifespanVariance</key><real>0.1</real>
  <key>startParticleSize</key><real>16</real>
  <key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
  <key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark.png</string>
  <key>textureImageData</key><string>ignored</string>
  <key>someFutureKey</key><dict><key>x</key><real>1</real></dict>
)";

// Gives each test its own directory, so a property list and the picture it names can lie side by
// side.
class ParticleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal. The slash added afterwards lets file names be appended
    // directly.
    char pattern[] = "/tmp/brimzo-fx-XXXXXX";
    dir_ = std::string(::mkdtemp(pattern)) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed back.
    std::ofstream(dir_ + name, std::ios::binary) << text;
    return dir_ + name;
  }
  std::string dir_;
};

TEST_F(ParticleFileTest, APlistFileConfiguresTheSystemAndItsTextureBesideIt) {
  // Sixteen pixels of four bytes each. The width of 4 is checked later to tell this picture from a
  // placeholder.
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  Image spark;
  ASSERT_TRUE(spark.initWithRawData(px.data(), 4, 4));
  ASSERT_TRUE(spark.saveToPng(dir_ + "spark.png"));
  std::string path = write("sparkle.plist", plist(kSparkle));

  HeadlessFixture engine;
  Scene* scene = Scene::create();
  engine.run(scene);
  ParticleSystem* p = ParticleSystem::create(path);
  ASSERT_NE(p, nullptr);
  const ParticleConfig& c = p->config();
  EXPECT_EQ(c.totalParticles, 40);
  EXPECT_FLOAT_EQ(c.duration, 0.25f);
  EXPECT_FLOAT_EQ(c.gravity.y, -300.5f);
  EXPECT_FLOAT_EQ(c.angleVar, 180);
  EXPECT_FLOAT_EQ(c.endSize, 2);
  EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
  EXPECT_FLOAT_EQ(c.endColor.a, 0);
  EXPECT_FLOAT_EQ(c.endColor.r, 1);     // absent keys keep their defaults
  // 40 particles / 0.8 s of life = 50 a second, the rate that keeps the pool just full.
  EXPECT_FLOAT_EQ(c.emissionRate, 50);  // the count over one lifespan
  EXPECT_EQ(c.blend, BlendFunc::additive());
  ASSERT_NE(p->getTexture(), nullptr);
  EXPECT_FALSE(p->getTexture()->isPlaceholder());
  EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);

  p->setPosition(160, 240);
  scene->addChild(p);
  // The seed makes the random spread repeatable. Emission lasts 0.25 s, so after 0.2 s it is still
  // running, with about 50 * 0.2 = 10 births; the shortest life is 0.8 - 0.1 = 0.7 s, so none has
  // died yet.
  srand48(5);
  engine.stepSeconds(0.2f);
  ASSERT_GT(p->getParticleCount(), 3u);
  auto quads = engine.quadsOf(p);
  ASSERT_EQ(quads.size(), p->getParticleCount());
  for (const RecordedQuad* q : quads) {
    EXPECT_EQ(q->texture, p->getTexture());
    EXPECT_EQ(q->blend, BlendFunc::additive());
    // The fastest particle covers (120 + 30) * 0.2 = 30 points, well inside this margin; a quad
    // outside it was not placed relative to the emitter.
    EXPECT_NEAR(q->bounds().getMidX(), 160, 120);
  }
  TextureCache::shared().removeAllTextures();
}

TEST_F(ParticleFileTest, DamagedFilesAreRefusedWithAReason) {
  // Each pair is a label for the failure trace and the whole file text. The cases go from text
  // that is not XML, through the wrong structure, to a proper particle file with one bad value.
  const std::pair<const char*, std::string> cases[] = {
      {"not XML", "this is { not xml"},
      {"empty", ""},
      {"no dictionary", "<plist version=\"1.0\"><array/></plist>"},
      {"not a particle file", plist("<key>frames</key><dict/>")},
      {"bad number", plist("<key>maxParticles</key><integer>12</integer><key>speed</key><real>fast</real>")},
      {"infinite number", plist("<key>maxParticles</key><integer>12</integer><key>angle</key><real>inf</real>")},
      {"key without value", plist("<key>maxParticles</key><integer>3</integer><key>dangling</key>")},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    ParticleConfig config;
    std::string error;
    EXPECT_FALSE(ParticleConfig::parsePlist(text, config, &error));
    EXPECT_FALSE(error.empty());
    // The same text must also fail through the file route, where the only sign of failure is a
    // null system.
    EXPECT_EQ(ParticleSystem::create(write("bad.plist", text)), nullptr);
  }
  EXPECT_EQ(ParticleSystem::create(dir_ + "missing.plist"), nullptr);

  // An absurd count is cut down instead of allocated.
  ParticleConfig config;
  // 1e12 does not fit a 32-bit integer, so the limit has to be applied before the value is
  // narrowed.
  ASSERT_TRUE(ParticleConfig::parsePlist(plist("<key>maxParticles</key><real>1e12</real>"), config));
  EXPECT_EQ(config.totalParticles, ParticleConfig::kMaxParticles);
  // Every particle born dead at an absurd rate: the frame still ends, and nothing is alive.
  ParticleSystem* stillborn = ParticleSystem::create(
      write("stillborn.plist",
            plist("<key>maxParticles</key><integer>10000</integer><key>particleLifespan</key><real>0</real>"
                  "<key>emissionRate</key><real>1e30</real>")));
  ASSERT_NE(stillborn, nullptr);
  // At 1e30 a second one frame owes about 1.7e28 births. With zero life the pool never fills up to
  // stop them, so emission needs a bound of its own or this loop would not end.
  for (int i = 0; i < 3; ++i) stillborn->update(1.f / 60);
  EXPECT_EQ(stillborn->getParticleCount(), 0u);
  // Having nothing alive is not the same as being finished: emission has not run out, so the
  // system stays active.
  EXPECT_TRUE(stillborn->isActive());

  // A picture named but missing draws as a placeholder.
  ParticleSystem* p = ParticleSystem::create(
      write("nopic.plist",
            plist("<key>maxParticles</key><integer>3</integer><key>textureFileName</key><string>gone.png</string>")));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->getTexture(), nullptr);
  EXPECT_TRUE(p->getTexture()->isPlaceholder());
  AutoreleasePool::current().drain();
  TextureCache::shared().removeAllTextures();
}

// One particle with no spread follows the textbook throw and fades linearly over its life.
TEST(ParticleSystem, AParticleMovesUnderGravityAndChangesOverItsLife) {
  ParticleConfig c;
  // With room for one, no second particle can be born until the first dies, so index 0 below is
  // the same particle throughout the first half second.
  c.totalParticles = 1;
  // One birth falls due in each 1 ms step, so the particle exists from the very start and its age
  // matches the time stepped.
  c.emissionRate = 1000;
  c.speed = 100;
  c.angle = 90;
  c.gravity = Vec2(0, -200);
  c.life = 1;
  c.startSize = 10;
  c.endSize = 30;
  c.startColor = Color4F(1, 0, 0, 1);
  c.endColor = Color4F(0, 0, 1, 0);
  c.startSpin = 0;
  c.endSpin = 90;
  ParticleSystem* p = ParticleSystem::create(c);
  const float dt = 1.f / 1000;
  // 500 steps of 1 ms reach half of the one-second life, so each value that changes over life
  // should be midway: size (10 + 30) / 2 = 20, rotation 45, colour channels 0.5.
  for (int i = 0; i < 500; ++i) p->update(dt);
  ASSERT_EQ(p->getParticleCount(), 1u);
  const ParticleSystem::Particle& q = p->particles()[0];
  EXPECT_NEAR(q.pos.x, 0, 1e-3);
  // 50 up from the throw less 25 from gravity gives 25. The tolerance leaves room for stepwise
  // integration.
  EXPECT_NEAR(q.pos.y, 100 * 0.5 - 0.5 * 200 * 0.25, 0.5);  // v t + g t^2 / 2
  EXPECT_NEAR(q.size, 20, 0.2);
  EXPECT_NEAR(q.color.r, 0.5, 0.01);
  EXPECT_NEAR(q.color.b, 0.5, 0.01);
  EXPECT_NEAR(q.color.a, 0.5, 0.01);
  EXPECT_NEAR(q.rotation, 45, 0.5);

  RecordingRenderer r;
  r.beginFrame(Size(320, 480), Color4F());
  // An identity transform, full opacity and white add nothing from a parent, so the quad shows the
  // particle's own values.
  p->visit(r, AffineTransform::identity(), 255, Color3B::white());
  ASSERT_EQ(r.quads().size(), 1u);
  const RecordedQuad& quad = r.quads()[0];
  EXPECT_NEAR(quad.bounds().getMidY(), q.pos.y, 0.01);
  // A 20-point square turned 45 degrees spans 20 * sqrt(2).
  EXPECT_NEAR(quad.bounds().size.width, 20 * std::sqrt(2.f), 0.5);
  // Both values come from about 0.5 * 255 = 127.5, and the exact numbers pin which way each is
  // rounded.
  EXPECT_EQ(quad.opacity, 128);
  EXPECT_EQ(quad.color.r, 127);

  // This brings the total to 1.1 s, past the first particle's life. The reference q must not be
  // relied on from here, as its particle has been replaced.
  for (int i = 0; i < 600; ++i) p->update(dt);
  EXPECT_EQ(p->getParticleCount(), 1u);  // a new one replaced it: emission never stops at -1
  p->stopSystem();
  // 1.1 s is longer than one full life, so whatever was alive at the stop has died and nothing
  // took its place.
  for (int i = 0; i < 1100; ++i) p->update(dt);
  EXPECT_EQ(p->getParticleCount(), 0u);
  AutoreleasePool::current().drain();
}

TEST(ParticleSystem, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
  for (auto type : {ParticleConfig::PositionType::Free, ParticleConfig::PositionType::Grouped}) {
    ParticleConfig c;
    c.totalParticles = 1;
    c.emissionRate = 100;
    c.life = 10;
    c.startSize = 4;
    c.positionType = type;
    ParticleSystem* p = ParticleSystem::create(c);
    p->setPosition(50, 50);
    // Two births fall due (100 * 0.02), but the pool holds one. It is born at x = 50, and only
    // then does the emitter move to 80.
    p->update(0.02f);
    p->setPosition(80, 50);
    RecordingRenderer r;
    r.beginFrame(Size(320, 480), Color4F());
    p->visit(r, AffineTransform::identity(), 255, Color3B::white());
    ASSERT_EQ(r.quads().size(), 1u);
    EXPECT_NEAR(r.quads()[0].bounds().getMidX(), type == ParticleConfig::PositionType::Free ? 50 : 80, 0.01);
  }
  AutoreleasePool::current().drain();
}

// The block explosion's star burst, as the play field configures it in code.
TEST(ParticleSystem, TheStarBurstEmitsBrieflyFallsAndRemovesItself) {
  HeadlessFixture engine;
  Scene* scene = Scene::create();
  engine.run(scene);
  ParticleConfig c;
  c.totalParticles = 11;
  c.textureFile = "boom_01.png";
  c.emissionRate = 110;
  // 110 a second for 0.08 s is about 9 births, so the pool of 11 is not what ends the burst.
  c.duration = 0.08f;
  c.gravity = Vec2(0, -1840);
  c.speed = 393;
  c.speedVar = 300;
  c.angle = 90;
  c.angleVar = 42;
  c.life = 0.1f;
  // The spread is wider than the base value: lives are drawn between -0.3 and 0.5 s, so some draws
  // fall below zero.
  c.lifeVar = 0.4f;
  c.startSize = 33;
  c.startSizeVar = 7.68f;
  c.endSize = 6.74f;
  c.endSizeVar = 2.56f;
  c.startColor = Color4F(1.0f, 0.59f, 0, 0.83f);
  c.endColor = Color4F(1.0f, 0.95f, 0, 0.18f);
  c.endColorVar = Color4F(0, 0, 0, 0.9f);
  c.blend = BlendFunc{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
  c.autoRemoveOnFinish = true;

  // The frame limits below are checked against this one repeatable draw.
  srand48(1234);
  ParticleSystem* burst = ParticleSystem::create(c);
  burst->setPosition(100, 200);
  scene->addChild(burst);
  // The system removes itself from the scene during the loop. This reference keeps it alive so
  // that getParent and the particle list can still be read afterwards.
  RefPtr<ParticleSystem> keep(burst);
  size_t most = 0;
  int frames = 0;
  bool sawFalling = false;
  while (burst->getParent() && frames < 60) {
    engine.step();
    ++frames;
    most = std::max(most, burst->getParticleCount());
    // Particles start upward, at 48 to 132 degrees and a speed of at least 93, so a negative
    // vertical speed can only come from gravity.
    for (const auto& p : burst->particles()) sawFalling = sawFalling || p.dir.y < 0;
    if (frames == 6) {
      EXPECT_FALSE(burst->isActive());  // 0.08 s of emission is over
    }
  }
  EXPECT_GT(most, 0u);
  EXPECT_LE(most, 11u);
  EXPECT_TRUE(sawFalling);
  EXPECT_EQ(burst->getParent(), nullptr);  // gone by itself within the longest life (0.5 s)
  EXPECT_LE(frames, 33);
  TextureCache::shared().removeAllTextures();
}

}  // namespace
}  // namespace bz
