// How a quad's colour combines with what is already drawn: the source and destination factors
// of the usual "src * S + dst * D" blend equation.
#pragma once

namespace bz {

enum class BlendFactor {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstColor,
  OneMinusDstColor,
  DstAlpha,
  OneMinusDstAlpha,
};

struct BlendFunc {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

  // Normal alpha blending for textures whose colour is premultiplied by alpha (what TextureCache
  // makes); the default of sprites.
  static constexpr BlendFunc alphaPremultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
  // Normal alpha blending for straight colour: solid-colour layers, raw straight-alpha textures.
  static constexpr BlendFunc alphaNonPremultiplied() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
  // Light adds up: glows, sparks.
  static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  // Brightens what is below without ever going past white.
  static constexpr BlendFunc screen() { return {BlendFactor::OneMinusDstColor, BlendFactor::One}; }
};

}  // namespace bz
