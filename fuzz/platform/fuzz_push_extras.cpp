// The text of the notification the application was opened from: kept extras are always a
// JSON object, handed out once.
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "platform/Receivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using OvyraExtend::NotifyPushMono;
  static const bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  static OvyraEngine::Ref<NotifyPushMono> push = OvyraEngine::GameObject::Create("Main")->AddComponent<NotifyPushMono>();
  push->OnOpenNotification(std::string(reinterpret_cast<const char*>(data), size));
  auto kept = NotifyPushMono::TakeOpenActiveParam();
  if (kept && !kept->is_object()) __builtin_trap();
  if (NotifyPushMono::TakeOpenActiveParam()) __builtin_trap();
  return 0;
}
