// Replies of the recognition service and of its token request: any text gives a text, no
// event or no token, never a crash.
#include <cstdint>
#include <string>

#include "fuzz/support/InputReader.h"
#include "net/WWWSpeechManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using OvyraExtend::WWWSpeechManager;
  fuzz_support::InputReader in{data, size};
  const uint8_t pick = in.Byte();
  const long status = pick & 1 ? 200 : 400 + pick;
  const std::string reply(reinterpret_cast<const char*>(in.p), in.n);
  bool rejected = false;
  (void)WWWSpeechManager::RecognitionText(status, reply, &rejected);
  (void)WWWSpeechManager::TokenOf(reply);
  return 0;
}
