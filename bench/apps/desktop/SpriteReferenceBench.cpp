// The per-sprite CPU cost of the engine against a hand-written GL ES 2 program, on one workload:
// 500 sprites of one 64 x 64 texture, each moved every frame along its own small circle, drawn
// into the offscreen window at 640 x 960. The reference fills one vertex array and draws it with
// one call; the engine runs a Director frame (the update, the scene walk, the GL renderer).
// Thread CPU time per frame; the GPU's (llvmpipe's) own threads are not counted.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/apps/desktop/GameBenchSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace bench {
namespace {

// At four vertices a sprite this makes 2,000 vertices. The reference's 16-bit indices reach
// 65,536, so they would wrap above 16,384 sprites.
constexpr int kSprites = 500;
constexpr int kSide = 64;

// RGBA rows of 8-pixel squares: (0, 0) is 230, 120, 40 and (8, 0), where 1 + 0 is odd, is 40, 120,
// 230. Alpha is 255 everywhere, so straight and premultiplied colour are the same bytes.
std::vector<uint8_t> checkerPixels() {
  std::vector<uint8_t> px(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * kSide + x) * 4)];
      const bool on = ((x / 8) + (y / 8)) % 2 == 0;
      p[0] = on ? 230 : 40;
      p[1] = 120;
      p[2] = on ? 40 : 230;
      p[3] = 255;
    }
  }
  return px;
}

// Where sprite i is at time t, in design points.
bz::Vec2 spriteAt(int i, float t) {
  // Centres spread over x 20 to 299 and y 20 to 459, so that with the swing below they stay inside
  // the 320 x 480 points. The place depends on i and t alone, which gives both benchmarks the same
  // paths.
  const float bx = static_cast<float>(20 + (i * 7) % 280), by = static_cast<float>(20 + (i * 13) % 440);
  // Sprite i starts i radians along its path, and a round takes pi seconds.
  const float a = t * 2.f + static_cast<float>(i);
  return {bx + 20.f * std::cos(a), by + 10.f * std::sin(a)};
}

// Scene for the engine's side of the comparison. It keeps plain pointers to its children for
// update(), so no sprite may be removed while the scene is still being updated.
class MovingSprites : public bz::Scene {
 public:
  static MovingSprites* create(bz::Texture2D* texture) {
    auto* s = new MovingSprites();
    for (int i = 0; i < kSprites; ++i) {
      bz::Sprite* sprite = bz::Sprite::createWithTexture(texture);
      s->addChild(sprite);
      s->sprites_.push_back(sprite);
    }
    s->scheduleUpdate();
    s->autorelease();
    return s;
  }
  void update(float dt) override {
    t_ += dt;
    // Each place is computed from the summed time, not added to the last place, so rounding does
    // not build up in the positions.
    for (int i = 0; i < kSprites; ++i) sprites_[static_cast<size_t>(i)]->setPosition(spriteAt(i, t_));
  }

 private:
  std::vector<bz::Sprite*> sprites_;
  float t_ = 0;
};

void BM_EngineSprites(benchmark::State& state) {
  GameWorld world(true);
  if (!world.ok()) {
    state.SkipWithError("no GL");
    return;
  }
  const std::vector<uint8_t> px = checkerPixels();
  bz::Texture2D* texture = bz::Texture2D::createWithData(px.data(), kSide, kSide, true);
  world.fixture().run(MovingSprites::create(texture));
  // Ten frames go unrecorded, so first-frame work stays out of the samples; the reference skips
  // ten as well.
  world.steps(10);
  std::vector<FrameSample> frames;
  for (auto _ : state) frames.push_back(world.step());
  reportFrames(state, "", frames, true);
}
BENCHMARK(BM_EngineSprites)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// m.xy scales points to clip space and m.zw shifts them: with the values set in frame(), x = 160
// gives 160 * 2 / 320 - 1 = 0, the middle.
const char* const kVs = R"(#version 100
attribute vec2 p; attribute vec2 uv; attribute vec4 c;
uniform vec4 m; varying vec2 vuv; varying vec4 vc;
void main() { gl_Position = vec4(p * m.xy + m.zw, 0.0, 1.0); vuv = uv; vc = c; }
)";
const char* const kFs = R"(#version 100
precision mediump float; uniform sampler2D t; varying vec2 vuv; varying vec4 vc;
void main() { gl_FragColor = texture2D(t, vuv) * vc; }
)";

GLuint shader(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

void BM_HandWrittenSprites(benchmark::State& state) {
  GameWorld world(true);  // for the window and its context
  if (!world.ok()) {
    state.SkipWithError("no GL");
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, shader(GL_VERTEX_SHADER, kVs));
  glAttachShader(program, shader(GL_FRAGMENT_SHADER, kFs));
  // Bound locations take effect at the next link, so these calls must come before glLinkProgram.
  // The numbers 0, 1 and 2 are the ones the attribute pointers use in frame().
  glBindAttribLocation(program, 0, "p");
  glBindAttribLocation(program, 1, "uv");
  glBindAttribLocation(program, 2, "c");
  glLinkProgram(program);
  GLuint tex = 0;
  const std::vector<uint8_t> px = checkerPixels();
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The default minifying filter wants mipmaps, and only level 0 is uploaded; without this line
  // the texture would be incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Twenty bytes: position at 0, texture coordinates at 8, colour at 16. The offsets given to
  // glVertexAttribPointer depend on this order.
  struct V {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  std::vector<V> verts(kSprites * 4);
  std::vector<GLushort> idx(kSprites * 6);
  for (int q = 0; q < kSprites; ++q) {
    const GLushort b = static_cast<GLushort>(q * 4);
    // Two triangles sharing the diagonal from corner 0 to corner 2; for q = 1 the indices are 4,
    // 5, 6, 6, 7, 4.
    const GLushort quad[6] = {b,
                              static_cast<GLushort>(b + 1),
                              static_cast<GLushort>(b + 2),
                              static_cast<GLushort>(b + 2),
                              static_cast<GLushort>(b + 3),
                              b};
    for (int k = 0; k < 6; ++k) idx[static_cast<size_t>(q * 6 + k)] = quad[k];
  }
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  // Reserves 2,000 * 20 = 40,000 bytes without filling them; each frame then overwrites the whole
  // store with glBufferSubData, which cannot enlarge it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), nullptr, GL_STREAM_DRAW);

  const float half = kSide / 4.f;  // 64 pixels at 2 pixels a point: 32 points wide
  float t = 0;
  std::vector<FrameSample> frames;
  auto frame = [&] {
    t += 1.f / 60;
    for (int i = 0; i < kSprites; ++i) {
      const bz::Vec2 c = spriteAt(i, t);
      V* v = &verts[static_cast<size_t>(i * 4)];
      // Corners run from bottom left, with y upwards. The lower two take v = 1 because the first
      // uploaded row, at v = 0, belongs at the top.
      v[0] = {c.x - half, c.y - half, 0, 1, 255, 255, 255, 255};
      v[1] = {c.x + half, c.y - half, 1, 1, 255, 255, 255, 255};
      v[2] = {c.x + half, c.y + half, 1, 0, 255, 255, 255, 255};
      v[3] = {c.x - half, c.y + half, 0, 0, 255, 255, 255, 255};
    }
    glViewport(0, 0, 640, 960);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "m"), 2.f / 320, 2.f / 480, -1, -1);
    glEnable(GL_BLEND);
    // Blend for premultiplied colour. The texture is opaque, so the result equals the source, but
    // the blending work is still asked for.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The pointers refer to whichever array buffer is bound at the call, so buffers[0] has to be
    // bound before them.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<const void*>(8));
    // GL_TRUE maps 0..255 to 0..1, so the white vertices leave the texture's colour unchanged.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<const void*>(16));
    // With an element buffer bound, the null pointer means offset 0 in it.
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
  };
  for (int i = 0; i < 10; ++i) {
    frame();
    swapSharedWindow();
  }
  for (auto _ : state) {
    FrameSample s;
    // The counters are read right around frame(), so neither the growth of the frames vector nor
    // the swap enters a sample.
    const long a0 = allocations(), m0 = mallocs();
    const double t0 = threadCpuMs();
    frame();
    s.cpuMs = threadCpuMs() - t0;
    s.allocations = allocations() - a0;
    s.mallocs = mallocs() - m0;
    // Set by hand, since frame() makes exactly one glDrawElements call for all the sprites.
    s.drawCalls = 1;
    s.quads = kSprites;
    frames.push_back(s);
    swapSharedWindow();
  }
  reportFrames(state, "", frames, true);
  // The GL objects go while world, and with it the context, still exists; world is destroyed only
  // on return.
  glDeleteBuffers(2, buffers);
  glDeleteTextures(1, &tex);
  glDeleteProgram(program);
}
BENCHMARK(BM_HandWrittenSprites)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
