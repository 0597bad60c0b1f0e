// Replies of the recognition service and of its token request: any text gives a text, no
// event or no token, never a crash.
#include <cstdint>
#include <string>

#include "net/WWWSpeechManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using OvyraExtend::WWWSpeechManager;
  if (size == 0) return 0;
  const long status = data[0] & 1 ? 200 : 400 + data[0];
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  bool rejected = false;
  (void)WWWSpeechManager::RecognitionText(status, reply, &rejected);
  (void)WWWSpeechManager::TokenOf(reply);
  return 0;
}
