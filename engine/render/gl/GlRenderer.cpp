/*
 * Draws quads through GLES2 in batches: drawQuad turns each quad into four vertices plus a
 * BatchState, and flush draws the collected vertices when that state changes, the batch is full or
 * the frame ends. Textures are uploaded at first use, refreshed when their version changes and
 * deleted after standing idle. gl_ remembers the settings last given to GL so that repeated ones
 * are skipped; whatever changes GL behind its back must clear gl_.known. A current context is
 * needed throughout, and quads belong between beginFrame and endFrame, since beginFrame binds the
 * program and buffers that flush uses.
 */
#include "engine/render/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace bz {
namespace {

// Quads a batch holds before it is drawn; far more than a frame needs. 4 vertices a quad and 16-bit
// indices would allow up to 16384.
constexpr size_t kMaxBatchQuads = 4096;
static_assert(kMaxBatchQuads * 4 <= 65536, "every vertex of a batch must have a 16-bit index");
// How often idle uploads are looked for.
constexpr uint64_t kEvictEveryFrames = 60;
// What a texture GL cannot take (too large, inconsistent pixels) is drawn as.
constexpr Color4B kUnusableTextureColor{128, 128, 128, 255};

// The version line must come first in the source, so the raw string starts with it, without a line
// break before it.
const char* const kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_transform;  // design points -> clip space: xy scale, zw offset
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
)";

// mix gives 1 when u_premultiply is 0 and the texel's alpha when it is 1, so one program serves
// both ways of storing colour. v_color is already premultiplied, so the product is as well.
const char* const kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
uniform float u_premultiply;  // 1 for straight-alpha texels drawn with blending
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  vec4 texel = texture2D(u_texture, v_texCoord);
  texel.rgb *= mix(1.0, texel.a, u_premultiply);
  gl_FragColor = texel * v_color;
}
)";

// Fixed attribute slots: buildProgram binds the shader names to them, and beginFrame and flush use
// them without asking GL.
enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

GLenum glFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ONE;
}

// Gives 0 on failure, with the shader deleted and the compiler's message logged.
GLuint compileShader(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  if (!shader) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char info[1024] = {0};
    glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
    log("GlRenderer: %s shader does not compile: %s", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

uint8_t unitToByte(float v) {
  // Clamped first because converting an out-of-range float to uint8_t is undefined; adding 0.5
  // rounds to nearest, so 0.5 becomes 128.
  v = std::clamp(v, 0.f, 1.f);
  return static_cast<uint8_t>(v * 255.f + 0.5f);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create() {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer());
  if (!renderer->init()) return nullptr;
  return renderer;
}

bool GlRenderer::init() {
  // glGetString gives null when no context is current, which makes it a cheap test before any
  // other GL call.
  if (!glGetString(GL_VERSION)) {
    log("GlRenderer: no current GL context");
    return false;
  }
  if (!buildProgram()) return false;
  makeBuffers();
  makeWhiteTexture();
  vertices_.reserve(kMaxBatchQuads * 4);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // GL keeps an error until it is read, so this one check covers the setup calls above.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log("GlRenderer: GL error 0x%04x while setting up", err);
    return false;
  }
  return true;
}

bool GlRenderer::buildProgram() {
  GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Attribute locations take effect at linking, so they must be bound before glLinkProgram.
  glBindAttribLocation(program_, kPosition, "a_position");
  glBindAttribLocation(program_, kTexCoord, "a_texCoord");
  glBindAttribLocation(program_, kColor, "a_color");
  glLinkProgram(program_);
  // An attached shader is only marked for deletion and goes together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char info[1024] = {0};
    glGetProgramInfoLog(program_, sizeof info - 1, nullptr, info);
    log("GlRenderer: shader program does not link: %s", info);
    return false;
  }
  uTransform_ = glGetUniformLocation(program_, "u_transform");
  uTexture_ = glGetUniformLocation(program_, "u_texture");
  uPremultiply_ = glGetUniformLocation(program_, "u_premultiply");
  return true;
}

void GlRenderer::makeBuffers() {
  // The index buffer never changes: every batch draws quads 0..n of the same two-triangle pattern.
  std::vector<GLushort> indices(kMaxBatchQuads * 6);
  for (size_t q = 0; q < kMaxBatchQuads; ++q) {
    // Quad q uses vertices 4q to 4q + 3: quad 2 gives the triangles 8, 9, 10 and 10, 11, 8.
    // Corners must therefore run around the quad in order.
    GLushort base = static_cast<GLushort>(q * 4);
    const GLushort quad[6] = {base,
                              static_cast<GLushort>(base + 1),
                              static_cast<GLushort>(base + 2),
                              static_cast<GLushort>(base + 2),
                              static_cast<GLushort>(base + 3),
                              base};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Only reserves storage. flush overwrites it from the start, so a batch may never exceed
  // kMaxBatchQuads quads, which drawQuad ensures.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxBatchQuads * 4 * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
}

// One white texel lets flat quads go through the same shader as pictures: white times the vertex
// colour is that colour.
void GlRenderer::makeWhiteTexture() {
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::reloadDeviceObjects() {
  // The names belong to the dead context: forget them without deleting (they may mean other
  // objects in the new one).
  program_ = 0;
  vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
  // With no entries left, textureFor uploads each picture again at its next use, from the pixels
  // Texture2D keeps in memory.
  textures_.clear();
  gl_.known = false;
  vertices_.clear();
  if (!init()) log("GlRenderer: the new GL context cannot be set up; nothing will be drawn");
}

GlRenderer::~GlRenderer() {
  releaseAllTextures();
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
}

void GlRenderer::setFramebufferSize(int width, int height) {
  // glViewport rejects negative sizes; with a size of 0, readPixels reports failure.
  fbWidth_ = std::max(0, width);
  fbHeight_ = std::max(0, height);
}

void GlRenderer::setViewportFit(const ViewportFit& fit) {
  fit_ = fit;
  // From now on beginFrame keeps this fit instead of working one out from the design size.
  fitSet_ = true;
}

void GlRenderer::beginFrame(Size designSize, Color4F clear) {
  stats_ = {};
  vertices_.clear();
  scissors_.clear();
  current_ = {};
  batchState_ = {};
  // Other code may have changed GL state since the last frame, so the first flush sets everything
  // again.
  gl_.known = false;
  if (!fitSet_) fit_ = fitNoBorder(designSize, Size(static_cast<float>(fbWidth_), static_cast<float>(fbHeight_)));

  glViewport(0, 0, fbWidth_, fbHeight_);
  // The scissor test also limits glClear, so one left on would leave part of the old picture.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);

  glUseProgram(program_);
  // Avoids dividing by zero while the framebuffer has no size.
  float w = fbWidth_ > 0 ? static_cast<float>(fbWidth_) : 1.f;
  float h = fbHeight_ > 0 ? static_cast<float>(fbHeight_) : 1.f;
  // Maps points to pixels and pixels to -1..1 in one step. With scale 2, origin 0 and a width of
  // 640, x = 160 points gives 160 * 4 / 640 - 1 = 0, the middle.
  glUniform4f(uTransform_, 2 * fit_.scaleX / w, 2 * fit_.scaleY / h, 2 * fit_.origin.x / w - 1,
              2 * fit_.origin.y / h - 1);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  // Both buffers stay bound for the whole frame; flush writes and draws from them without binding
  // them again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kTexCoord);
  glEnableVertexAttribArray(kColor);
}

// Gives the GL name to draw `quad` with, uploading when needed. `usable` turns false when GL
// cannot take the picture, and the white texture is returned so that the caller can draw it flat.
unsigned GlRenderer::textureFor(const Quad& quad, bool& usable) {
  usable = true;
  const Texture2D* tex = quad.texture;
  if (!tex || tex->isPlaceholder()) return whiteTexture_;
  if (tex->atlasPage()) tex = tex->atlasPage();  // pictures on a page share its upload
  Upload& up = textures_[tex->getId()];
  // Marked before the early return below, so that a texture drawn without a new upload still
  // counts as in use.
  up.lastUsedFrame = frame_;
  if (up.version == tex->getVersion()) {
    // Name 0 with a matching version means this version was refused before, so it is neither tried
    // nor logged again for every quad.
    usable = up.name != 0;
    return usable ? up.name : whiteTexture_;
  }
  // Stored before the checks, so that a refusal is remembered too.
  up.version = tex->getVersion();
  int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
  const auto& pixels = tex->getPixels();
  // A texture made without pixels ends here as well, since its 0 bytes do not match its size.
  if (w <= 0 || h <= 0 || w > maxTextureSize_ || h > maxTextureSize_ ||
      pixels.size() != static_cast<size_t>(w) * h * 4) {
    log("GlRenderer: texture %u (%dx%d, %zu bytes) cannot be uploaded; drawn flat", tex->getId(), w, h, pixels.size());
    if (up.name) glDeleteTextures(1, &up.name);
    up.name = 0;
    usable = false;
    return whiteTexture_;
  }
  if (!up.name) {
    glGenTextures(1, &up.name);
    glBindTexture(GL_TEXTURE_2D, up.name);
    // GL's default minifying filter expects mipmaps, and GLES2 samples sizes that are not powers
    // of two only with clamped edges, so all four settings are needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, up.name);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The batch in progress may use another texture; GL's binding is re-established at the flush.
  gl_.known = false;
  ++stats_.textureUploads;
  return up.name;
}

// Uploads a texture ahead of its first draw by passing textureFor a quad that is never drawn. The
// upload still ages, so it is deleted if nothing draws it for long enough.
void GlRenderer::prepareTexture(const Texture2D* texture) {
  if (!texture) return;
  Quad q;
  q.texture = texture;
  bool usable = true;
  textureFor(q, usable);
}

// Works out the quad's state, colour and texture coordinates, then adds it to the current batch or
// starts a new one. Quads are never reordered, since blending depends on their order.
void GlRenderer::drawQuad(const Quad& quad) {
  // Nothing can show through an empty box, so not even the upload is made.
  if (current_.scissor && current_.box.empty()) return;

  bool usable = true;
  BatchState state = current_;
  state.texture = textureFor(quad, usable);
  const Texture2D* tex = quad.texture;
  bool flat = !tex || tex->isPlaceholder() || !usable;
  Color4B flatColor{255, 255, 255, 255};
  if (tex && tex->isPlaceholder()) flatColor = tex->getPlaceholderColor();
  if (tex && !usable) flatColor = kUnusableTextureColor;

  state.blend = quad.blendEnabled;
  // `flat` is tested first because it covers a null `tex`. Without blending the texel's colour is
  // drawn as stored, so it is not multiplied.
  state.premultiplyTexel = !flat && quad.blendEnabled && !tex->hasPremultipliedAlpha();
  // Without blending the factors keep their defaults, so that they do not split a batch.
  if (quad.blendEnabled) {
    // The shader's output already carries its alpha, so SrcAlpha becomes GL_ONE. Otherwise white
    // at alpha 0.5 would add 0.25 instead of 0.5.
    state.src = quad.blend.src == BlendFactor::SrcAlpha ? GL_ONE : glFactor(quad.blend.src);
    state.dst = glFactor(quad.blend.dst);
  }

  // The colour the shader multiplies the texel by, premultiplied. A flat quad's own colour acts as
  // its texel; its alpha counts only while blending, as a texel's would.
  float opacity = quad.opacity / 255.f;
  float flatAlpha = flatColor.a / 255.f;
  float alpha = opacity * flatAlpha;
  float rgbScale = quad.blendEnabled ? alpha : opacity;
  if (quad.blendEnabled && alpha == 0.f &&
      (state.dst == GL_ONE || state.dst == GL_ONE_MINUS_SRC_ALPHA || state.dst == GL_ONE_MINUS_SRC_COLOR)) {
    return;  // a fully transparent fragment leaves such a blend's destination as it is
  }
  // Red 200 on a white flat colour at opacity 128 gives 200/255 * 128/255 = 0.394, stored as 100.
  uint8_t r = unitToByte(quad.color.r / 255.f * flatColor.r / 255.f * rgbScale);
  uint8_t g = unitToByte(quad.color.g / 255.f * flatColor.g / 255.f * rgbScale);
  uint8_t b = unitToByte(quad.color.b / 255.f * flatColor.b / 255.f * rgbScale);
  uint8_t a = unitToByte(alpha);

  float u0 = 0.5f, u1 = 0.5f, vTop = 0.5f, vBottom = 0.5f;  // the centre of the white texel
  if (!flat) {
    // A picture on an atlas page is drawn from the page, its rectangle moved to where it sits.
    const Texture2D* page = tex->atlasPage() ? tex->atlasPage() : tex;
    const float ox = static_cast<float>(tex->atlasX()), oy = static_cast<float>(tex->atlasY());
    float tw = static_cast<float>(page->getPixelsWide());
    float th = static_cast<float>(page->getPixelsHigh());
    // A picture at x = 130 on a page 1024 wide, cut from 0 to 64, runs from 130/1024 to 194/1024.
    // For a picture of its own the offset is 0.
    u0 = (ox + quad.sourceRect.getMinX()) / tw;
    u1 = (ox + quad.sourceRect.getMaxX()) / tw;
    vTop = (oy + quad.sourceRect.getMinY()) / th;  // image rows are uploaded top row first
    vBottom = (oy + quad.sourceRect.getMaxY()) / th;
    // Mirroring swaps texture coordinates only; the corners stay where they are.
    if (quad.flipX) std::swap(u0, u1);
    if (quad.flipY) std::swap(vTop, vBottom);
  }

  // flush draws with batchState_, so it must run before the new state is stored. For the first
  // quad of a frame there are no vertices yet and it returns at once.
  if (!(state == batchState_) || vertices_.size() >= kMaxBatchQuads * 4) {
    flush();
    batchState_ = state;
  }
  // Corners 0 and 1 take the picture's bottom edge, 2 and 3 its top edge, matching the order the
  // index buffer expects.
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {vBottom, vBottom, vTop, vTop};
  for (int i = 0; i < 4; ++i) {
    vertices_.push_back({quad.corners[i].x, quad.corners[i].y, us[i], vs[i], r, g, b, a});
  }
  ++stats_.quads;
}

// Intersecting with the enclosing box means a nested scissor can only narrow the visible area. No
// flush is needed: the box is part of the state, so quads already collected keep theirs.
void GlRenderer::pushScissor(const Rect& rect) {
  PixelBox box = designRectToPixelBox(rect, fit_);
  PixelBox outer = scissors_.empty() ? PixelBox{0, 0, fbWidth_, fbHeight_} : scissors_.back();
  scissors_.push_back(intersect(outer, box));
  current_.scissor = true;
  current_.box = scissors_.back();
}

// A pop without a matching push is ignored.
void GlRenderer::popScissor() {
  if (scissors_.empty()) return;
  scissors_.pop_back();
  current_.scissor = !scissors_.empty();
  current_.box = current_.scissor ? scissors_.back() : PixelBox{};
}

void GlRenderer::applyState(const BatchState& s) {
  GlCache& c = gl_;
  bool known = c.known;
  if (!known) {  // nothing GL holds can be trusted: force every setting below
    // Values no real state has. Factors and box are set only when blending or the scissor test is
    // on, so after an unblended batch they are still unset although `known` is true; these markers
    // make the first batch that needs them set them.
    c.src = c.dst = ~0u;
    c.box = {-1, -1, -1, -1};
  }
  if (!known || c.texture != s.texture) glBindTexture(GL_TEXTURE_2D, s.texture);
  if (!known || c.premultiply != s.premultiplyTexel) glUniform1f(uPremultiply_, s.premultiplyTexel ? 1.f : 0.f);
  if (!known || c.blend != s.blend) {
    if (s.blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
  }
  if (s.blend && (c.src != s.src || c.dst != s.dst)) {
    glBlendFunc(s.src, s.dst);
    c.src = s.src;
    c.dst = s.dst;
  }
  if (!known || c.scissor != s.scissor) {
    if (s.scissor) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
  }
  if (s.scissor && c.box != s.box) {
    glScissor(s.box.x, s.box.y, s.box.width, s.box.height);
    c.box = s.box;
  }
  c.texture = s.texture;
  c.premultiply = s.premultiplyTexel;
  c.blend = s.blend;
  c.scissor = s.scissor;
  c.known = true;
}

void GlRenderer::flush() {
  if (vertices_.empty()) return;
  applyState(batchState_);
  // One buffer of the largest batch's size, made once and overwritten: glBufferData for every batch
  // made the driver allocate for every draw call.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data());
  // With a buffer bound, these pointers are byte offsets into it.
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the bytes from 0..255 to 0..1.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  // Six indices for every four vertices: 8 vertices are 2 quads and draw 12 indices, from the
  // start of the index buffer.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  vertices_.clear();
}

void GlRenderer::endFrame() {
  flush();
  lastStats_ = stats_;
  ++frame_;
  if (frame_ % kEvictEveryFrames == 0) evictIdleTextures();
}

void GlRenderer::evictIdleTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // With idleFrames_ at 100, an upload last used in frame 50 is due from frame 151; as endFrame
    // looks every 60 frames, it goes at frame 180. Drawing the picture later uploads it again.
    if (it->second.lastUsedFrame + idleFrames_ < frame_) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::releaseAllTextures() {
  for (auto& [id, up] : textures_) {
    if (up.name) glDeleteTextures(1, &up.name);
  }
  textures_.clear();
  // GL may give a deleted name to a new texture, and a remembered name that looks equal would then
  // skip a needed bind.
  gl_.known = false;
}

bool GlRenderer::readPixels(Image& out) {
  // Quads still waiting in the batch belong in the picture.
  flush();
  if (fbWidth_ <= 0 || fbHeight_ <= 0) return false;
  std::vector<uint8_t> rows(static_cast<size_t>(fbWidth_) * fbHeight_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fbWidth_, fbHeight_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log("GlRenderer: reading the framebuffer failed (GL error 0x%04x)", err);
    return false;
  }
  // GL reads bottom row first; images are top row first.
  size_t stride = static_cast<size_t>(fbWidth_) * 4;
  std::vector<uint8_t> line(stride);
  // Swaps rows from the outside in; with an odd height the middle row stays, so 5 rows need 2
  // swaps.
  for (int y = 0; y < fbHeight_ / 2; ++y) {
    uint8_t* top = rows.data() + y * stride;
    uint8_t* bottom = rows.data() + (fbHeight_ - 1 - y) * stride;
    std::memcpy(line.data(), top, stride);
    std::memcpy(top, bottom, stride);
    std::memcpy(bottom, line.data(), stride);
  }
  return out.initWithRawData(rows.data(), fbWidth_, fbHeight_);
}

bool GlRenderer::saveScreenshot(const std::string& path) {
  Image shot;
  if (!readPixels(shot)) return false;
  std::vector<uint8_t> pixels = shot.rgba();
  // The framebuffer's alpha is whatever blending left there, and would make parts of the saved
  // picture see-through.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  Image opaque;
  if (!opaque.initWithRawData(pixels.data(), shot.width(), shot.height())) return false;
  if (!opaque.saveToPng(path)) {
    log("GlRenderer: cannot write the screenshot %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace bz
