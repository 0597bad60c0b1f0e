#pragma once
// Render targets. Headless: a render texture keeps its size and format; nothing is drawn
// into it. Temporary textures are counted while they live so leaks show up.
#include "engine/EngineObject.h"

namespace OvyraEngine {

enum class RenderTextureFormat : int { ARGB32 = 0, Depth = 1, RGB565 = 4 };

class RenderTexture final : public EngineObject {
  OVYRA_TYPE(RenderTexture)
 public:
  RenderTexture(int width, int height, int depth, RenderTextureFormat format, int antiAliasing = 1);
  static Ref<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0,
                                         RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                         int antiAliasing = 1);
  // Releasing a texture twice or one that is not temporary does nothing.
  static void ReleaseTemporary(RenderTexture* rt);
  // Temporary textures taken and not released.
  static int LiveTemporaryCount();

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  int antiAliasing() const { return antiAliasing_; }
  bool temporary() const { return temporary_; }

 private:
  int width_, height_, depth_;
  RenderTextureFormat format_;
  int antiAliasing_;
  bool temporary_ = false;
};

}  // namespace OvyraEngine
