// Voice bytes from the server into the AMR decoder, with byte counts and rooms of any size:
// the decoder writes no more than its room, and the recorder's decode refuses what would
// not fit the longest voice.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/support/InputReader.h"
#include "native/voice/AMRCodec.h"
#include "net/voice/Speecher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace OvyraExtend;
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  fuzz_support::InputReader in{data, size};
  const uint16_t pick = in.Take<uint16_t>();
  const int room = 1 + pick % 4000;
  std::vector<uint8_t> voice(in.p, in.p + in.n);
  // A header in front half of the time, so that the frames themselves are reached.
  if (pick & 1) voice.insert(voice.begin(), OvyraNative::Amr::kMagic, OvyraNative::Amr::kMagic + 6);
  std::vector<float> out(size_t(room) + 1, 7.0f);
  const int n = DecodePCMF32(voice.data(), int(voice.size()), out.data(), room);
  if (n < 0 || n > room || out[size_t(room)] != 7.0f) __builtin_trap();
  static OvyraEngine::Ref<Speecher> s = OvyraEngine::MakeRef<Speecher>();
  try {
    auto clip = s->DecodeVoice(voice, int(voice.size()));
    if (!clip || clip->samples() > s->MaxDecodeSamples()) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
