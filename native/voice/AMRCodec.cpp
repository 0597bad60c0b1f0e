/*
 * Converts float samples to AMR narrow-band bytes and back, one 160-sample frame at a time through
 * opencore-amrnb. Both directions pass through 16-bit samples and use one codec state for the
 * whole call, because AMR predicts a frame from the ones before it. Decoding steps from header to
 * header with the sizes FrameBytes gives. No state is kept between calls.
 */
#include "native/voice/AMRCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvyraNative::Amr {
int FrameBytes(uint8_t header) {
  // Payload bytes of each frame type (RFC 4867), then the one header byte.
  static constexpr int kPayload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};
  // The type sits in bits 3 to 6 of the header: 0x3C gives type 7, so 31 payload bytes and a frame
  // of 32.
  const int p = kPayload[(header >> 3) & 0x0F];
  return p < 0 ? 0 : p + 1;
}
}  // namespace OvyraNative::Amr

using namespace OvyraNative;

namespace {
struct EncoderState {
  void* s = Encoder_Interface_init(0);
  ~EncoderState() {
    if (s) Encoder_Interface_exit(s);
  }
};
struct DecoderState {
  void* s = Decoder_Interface_init();
  ~DecoderState() {
    if (s) Decoder_Interface_exit(s);
  }
};
}  // namespace

extern "C" int EncodePCMF32(const float* sourceData, int sourceLen, uint8_t* outBuffer, int outLen) {
  if (!sourceData || !outBuffer || sourceLen <= 0 || outLen < Amr::kMagicLen) return 0;
  EncoderState enc;
  if (!enc.s) return 0;
  std::memcpy(outBuffer, Amr::kMagic, Amr::kMagicLen);
  int written = Amr::kMagicLen;
  short pcm[Amr::kSamplesPerFrame];
  unsigned char frame[64];
  for (int at = 0; at < sourceLen; at += Amr::kSamplesPerFrame) {
    const int n = std::min(Amr::kSamplesPerFrame, sourceLen - at);
    for (int i = 0; i < Amr::kSamplesPerFrame; ++i) {
      // A short last frame is filled up with silence: 200 samples give two frames, the second with
      // 40 samples and 120 zeros.
      float v = i < n ? sourceData[at + i] : 0.0f;
      // Must come before the clamp, which lets NaN through to lrint, where it has no defined
      // result.
      if (!(v == v)) v = 0;  // NaN
      v = std::clamp(v, -1.0f, 1.0f);
      pcm[i] = static_cast<short>(std::lrint(v * 32767.0f));
    }
    const int len = Encoder_Interface_Encode(enc.s, MR122, pcm, frame, 0);
    // Only whole frames are stored, so a full buffer ends the output at a frame boundary.
    if (len <= 0 || written + len > outLen) break;
    std::memcpy(outBuffer + written, frame, size_t(len));
    written += len;
  }
  return written;
}

extern "C" int DecodePCMF32(const uint8_t* sourceData, int sourceLen, float* outBuffer, int outLen) {
  if (!sourceData || !outBuffer || sourceLen < Amr::kMagicLen || outLen <= 0) return 0;
  if (std::memcmp(sourceData, Amr::kMagic, Amr::kMagicLen) != 0) return 0;
  DecoderState dec;
  if (!dec.s) return 0;
  short pcm[Amr::kSamplesPerFrame];
  int at = Amr::kMagicLen, out = 0;
  // Room for a whole frame is required: an outLen of 400 takes at most 320 samples.
  while (at < sourceLen && out + Amr::kSamplesPerFrame <= outLen) {
    const int size = Amr::FrameBytes(sourceData[at]);
    if (size == 0 || at + size > sourceLen) break;  // a reserved type or a cut frame ends the voice
    // The decoder reads only the frame it is given the header of.
    unsigned char frame[32] = {};
    std::memcpy(frame, sourceData + at, size_t(size));
    Decoder_Interface_Decode(dec.s, frame, pcm, 0);
    for (int i = 0; i < Amr::kSamplesPerFrame; ++i) outBuffer[out + i] = pcm[i] / 32768.0f;
    out += Amr::kSamplesPerFrame;
    at += size;
  }
  return out;
}
