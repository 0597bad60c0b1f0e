// Receiver messages from the Android side: the first byte picks the receiver and the
// method, the rest is the text argument (login JSON among them). Any text gives events or
// a logged refusal, never a crash.
#include <cstdint>
#include <string>

#include "engine/android/AndroidJava.h"
#include "fuzz/support/InputReader.h"
#include "engine/core/Log.h"
#include "framework/ZubrSDKInterface.h"
#include "platform/Receivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace OvyraExtend;
  static const bool ready = [] {
    OvyraEngine::Debug::SetEcho(false);
    ZubrSDKCallback::InitCallback();
    FromAndroidCallback::InitCallback();
    ZubrSDKInterface::AddLoginSucHandler([](const LoginResult&) {});
    return true;
  }();
  (void)ready;
  fuzz_support::InputReader in{data, size};
  const uint8_t pick = in.Byte();
  static const char* const kMethods[] = {"OnInitSuc", "OnLoginSuc", "OnSwitchLogin", "OnLogout", "OnPaySuc",
                                         "OnRequestPermissionSuc", "OnGetNotchScreenSuc", "OnSwitchSuc",
                                         "OnLogoutSuc", "OnGetOaidSuc"};
  const char* object = pick & 0x80 ? FromAndroidCallback::CALLBACK_GAMEOBJECT_NAME : ZubrSDKCallback::CALLBACK_GAMEOBJECT_NAME;
  const char* method = kMethods[(pick & 0x7F) % (sizeof kMethods / sizeof kMethods[0])];
  const std::string text(reinterpret_cast<const char*>(in.p), in.n);
  OvyraEngine::AndroidBridge::SendMessage(object, method, text);
  (void)ZubrSDKCallback::parseLoginResult(text);
  return 0;
}
