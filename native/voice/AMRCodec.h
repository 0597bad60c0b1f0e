#pragma once
// The voice codec's C entry points: 8000 Hz single-channel float samples to AMR narrow-band
// (the storage format: "#!AMR\n" and 12.2 kbit/s frames of 160 samples) and back. Neither
// writes more than the capacity it is given; both answer the count written.
#include <cstdint>

extern "C" {
// At most max(n, 64) bytes are needed for n samples.
int EncodePCMF32(const float* sourceData, int sourceLen, uint8_t* outBuffer, int outLen);
// At most 160 samples come of each input byte; bytes that are no AMR data give 0 samples.
int DecodePCMF32(const uint8_t* sourceData, int sourceLen, float* outBuffer, int outLen);
}

namespace OvyraNative::Amr {
inline constexpr int kSamplesPerFrame = 160;
inline constexpr char kMagic[] = "#!AMR\n";
inline constexpr int kMagicLen = 6;
// The size of a frame with this header byte, the header included; 0 for a reserved type.
int FrameBytes(uint8_t header);
}  // namespace OvyraNative::Amr
