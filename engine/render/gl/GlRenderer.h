// The GL ES 2 backend of Renderer: draws the scene's quads into the current framebuffer.
//
// Quads are collected into one vertex batch and drawn together until the texture, the blend state
// or the scissor box changes, so a scene drawn from a few sheets costs a few draw calls. Colours
// leave the shader premultiplied by alpha (straight-alpha textures are premultiplied as they are
// sampled), which is why a SrcAlpha source factor is drawn as One: the alpha is already applied.
// With blending off (opaque backgrounds) a texel's colour is written as stored, transparency ignored.
//
// Textures are uploaded on first use and again whenever their version changes; placeholders and
// colour quads draw through one white texel tinted with their colour. Uploads no quad has used for
// a while are freed, since a Texture2D does not tell the renderer when it dies.
//
// Needs a current GL ES 2 context for its whole life (create, draw, destroy); main thread only.
// When the context is lost and another made current, reloadDeviceObjects() rebuilds what lived in
// the old one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/gl/GlViewport.h"

namespace bz {

class Image;

struct GlFrameStats {
  int drawCalls = 0;
  int quads = 0;
  int textureUploads = 0;
};

class GlRenderer : public Renderer {
 public:
  // Compiles the shader and makes the buffers in the current context; nullptr (and a log line)
  // when that fails.
  static std::unique_ptr<GlRenderer> create();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The drawable's size in pixels; call it whenever the window changes size.
  void setFramebufferSize(int width, int height);
  int framebufferWidth() const { return fbWidth_; }
  int framebufferHeight() const { return fbHeight_; }
  // Where the design goes in the framebuffer. Until one is set, each frame uses the no-border fit
  // of the frame's design size; the desktop runner passes the Director's own fit instead.
  void setViewportFit(const ViewportFit& fit);
  ViewportFit currentFit() const { return fit_; }

  void beginFrame(Size designSize, Color4F clear) override;
  void drawQuad(const Quad& quad) override;
  void pushScissor(const Rect& rect) override;
  void popScissor() override;
  void endFrame() override;
  // For a new GL context made current in place of the one this renderer was made in (which is
  // gone, and its objects with it): compiles the shader and makes the buffers again, and uploads
  // every texture again on its next use. False (and a log line) when the new context cannot.
  void reloadDeviceObjects() override;

  // Counts of the frame in progress, and of the last frame ended.
  const GlFrameStats& frameStats() const { return stats_; }
  const GlFrameStats& lastFrameStats() const { return lastStats_; }

  // The framebuffer as drawn so far (pending quads are drawn first), top row first, straight RGBA
  // as stored. Call before the buffers are swapped. False when GL cannot read it.
  bool readPixels(Image& out);
  // The same, saved as an opaque PNG (what the player sees has no transparency).
  bool saveScreenshot(const std::string& path);

  // Uploads `texture` now rather than with the first quad that uses it (start-up sends the atlas
  // pages before the first frame, so no frame of play waits for them).
  void prepareTexture(const Texture2D* texture);

  // Uploads that no quad used for `frames` frames are freed at the end of a frame.
  void setTextureIdleFrames(uint32_t frames) { idleFrames_ = frames; }
  size_t uploadedTextureCount() const { return textures_.size(); }
  // The largest texture side the context takes (atlas pages must not be larger).
  int maxTextureSize() const { return maxTextureSize_; }
  void releaseAllTextures();

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  // Everything that forces a new draw call when it changes.
  struct BatchState {
    unsigned texture = 0;
    bool premultiplyTexel = false;
    bool blend = true;
    unsigned src = 0, dst = 0;
    bool scissor = false;
    PixelBox box;
    bool operator==(const BatchState& o) const {
      return texture == o.texture && premultiplyTexel == o.premultiplyTexel && blend == o.blend && src == o.src &&
             dst == o.dst && scissor == o.scissor && (!scissor || box == o.box);
    }
  };
  struct Upload {
    unsigned name = 0;
    uint32_t version = 0;
    uint64_t lastUsedFrame = 0;
  };

  GlRenderer() = default;
  // Sets up everything the renderer needs in the current context; false (and a log line) when it cannot.
  bool init();
  bool buildProgram();      // compiles and links the shader, looks up its uniforms
  void makeBuffers();       // the shared index pattern and the batch's vertex buffer
  void makeWhiteTexture();  // the texel placeholders and colour quads draw through
  void flush();
  void applyState(const BatchState& state);
  unsigned textureFor(const Quad& quad, bool& usable);
  void evictIdleTextures();

  int fbWidth_ = 0, fbHeight_ = 0;
  bool fitSet_ = false;
  ViewportFit fit_;

  unsigned program_ = 0;
  int uTransform_ = -1, uTexture_ = -1, uPremultiply_ = -1;
  unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
  unsigned whiteTexture_ = 0;

  std::vector<Vertex> vertices_;  // the open batch, reused frame to frame
  BatchState batchState_;
  BatchState current_;  // the scissor the next quad is drawn with
  // What GL is set to now, so that a flush only changes what differs.
  struct GlCache {
    bool known = false;
    unsigned texture = 0;
    bool premultiply = false;
    bool blend = false;
    unsigned src = 0, dst = 0;
    bool scissor = false;
    PixelBox box;
  } gl_;
  int maxTextureSize_ = 0;
  std::vector<PixelBox> scissors_;

  std::unordered_map<uint32_t, Upload> textures_;
  uint64_t frame_ = 0;
  uint32_t idleFrames_ = 600;
  GlFrameStats stats_, lastStats_;
};

}  // namespace bz
