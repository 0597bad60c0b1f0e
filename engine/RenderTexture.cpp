/*
 * Creates render textures and counts the temporary ones. GetTemporary sets a mark on the texture
 * and raises the count; ReleaseTemporary clears the mark and lowers it, so one texture is counted
 * down at most once.
 */
#include "engine/RenderTexture.h"

#include <atomic>

namespace OvyraEngine {

OVYRA_TYPE_IMPL(RenderTexture, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

namespace {
std::atomic<int> liveTemporaries{0};
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format, int antiAliasing)
    : width_(width), height_(height), depth_(depth), format_(format), antiAliasing_(antiAliasing < 1 ? 1 : antiAliasing) {
  SetName("TempBuffer");
}

Ref<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format,
                                               int antiAliasing) {
  Ref<RenderTexture> rt = MakeRef<RenderTexture>(width, height, depthBuffer, format, antiAliasing);
  rt->temporary_ = true;
  ++liveTemporaries;
  return rt;
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
  if (!rt || !rt->temporary_) return;
  // Only the mark and the count change; the object lives on while a Ref holds it.
  rt->temporary_ = false;
  --liveTemporaries;
}

int RenderTexture::LiveTemporaryCount() { return liveTemporaries.load(); }

}  // namespace OvyraEngine
