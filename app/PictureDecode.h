#pragma once
// The pictures the start-up shows (the loading view's backgrounds, pictures fetched by URL):
// PNG or JPEG, told apart by their first bytes. Headless, the texture keeps the encoded
// bytes and the size; a JPEG is decoded whole so that a broken one is found here.
#include <cstdint>
#include <span>
#include <string>

#include "engine/bundle/Assets.h"

namespace OvyraExtend {

// Null, with an error logged, when the bytes are neither a PNG nor a JPEG that decodes.
OvyraEngine::Ref<OvyraEngine::Texture2D> DecodePicture(const std::string& name, std::span<const uint8_t> bytes);

}  // namespace OvyraExtend
