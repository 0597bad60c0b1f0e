// Photo server replies and picture files, PNG and JPEG: a texture of a size within the
// limit, or a logged refusal, never a crash.
#include <cstdint>
#include <span>

#include "engine/bundle/Assets.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using OvyraEngine::Texture2D;
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  auto tex = Texture2D::LoadImage("fuzz", std::span<const uint8_t>(data, size));
  if (tex && (tex->width() <= 0 || tex->height() <= 0 || tex->width() > Texture2D::kMaxImageSide ||
              tex->height() > Texture2D::kMaxImageSide || tex->encoded().size() != size))
    __builtin_trap();
  if (tex) {
    tex->isReadable = true;
    (void)tex->GetPixel(tex->width() - 1, 0);
  }
  return 0;
}
