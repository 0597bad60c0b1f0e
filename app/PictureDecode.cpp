/*
 * Tells PNG from JPEG by the leading bytes and turns either into a texture; input that fails is
 * logged under the texture's name and gives null.
 */
#include "app/PictureDecode.h"

#include <algorithm>
#include <vector>

#include "engine/bundle/JpegDecode.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr int kMaxSide = 16384;  // a loading picture larger than this is not one
}  // namespace

Ref<Texture2D> DecodePicture(const std::string& name, std::span<const uint8_t> b) {
  static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
  // The size is tested first, so an empty or short span is never read past its end.
  if (b.size() >= 4 && std::equal(kPng, kPng + 4, b.begin())) return Texture2D::FromPng(name, b);
  if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) {
    Debug::LogError(Format("Texture {0}: not a PNG or JPEG image", name));
    return nullptr;
  }
  int width = 0, height = 0;
  std::string error;
  if (!DecodeJpeg(b, kMaxSide, width, height, nullptr, error)) {
    Debug::LogError(Format("Texture {0}: the JPEG image does not decode: {1}", name, error));
    return nullptr;
  }
  // The span is only a view of the caller's bytes, so the texture gets its own copy.
  return MakeRef<Texture2D>(name, width, height, std::vector<uint8_t>(b.begin(), b.end()));
}

}  // namespace OvyraExtend
