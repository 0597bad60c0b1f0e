// The loading view's pictures as read from the package: any bytes give a texture of a
// positive size or a logged refusal, never a crash.
#include <cstdint>
#include <span>

#include "app/PictureDecode.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  auto tex = OvyraExtend::DecodePicture("fuzz.jpg", std::span<const uint8_t>(data, size));
  if (tex && (tex->width() <= 0 || tex->height() <= 0 || tex->encoded().size() != size)) __builtin_trap();
  return 0;
}
