#pragma once
// The one JPEG decoder of the engine and the start-up pictures: every scanline is decoded,
// so that a damaged picture (cut short, bad data) is found at once.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace OvyraEngine {

// Width and height on success, and the RGBA pixels, top row first, when rgba is given.
// False with the reason in `error` when the bytes do not decode cleanly or a side is 0 or
// larger than maxSide.
bool DecodeJpeg(std::span<const uint8_t> bytes, int maxSide, int& width, int& height, std::vector<uint8_t>* rgba,
                std::string& error);

}  // namespace OvyraEngine
