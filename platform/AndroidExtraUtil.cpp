/*
 * Passes messages from the Android side to the script callbacks. OnAndroidMessage picks the
 * handler by method name, and each handler forwards the text if its callback is set. The one
 * receiver object is held in a static reference guarded by gLock, which InitCallback fills and a
 * process reset clears.
 */
#include "platform/AndroidExtraUtil.h"

#include "platform/ReceiverObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(AndroidExtraUtil, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
std::mutex gLock;
// The reference itself is never destroyed, so it stays usable while other statics are torn down.
// Access it under gLock.
Ref<AndroidExtraUtil>& Current() {
  static auto* p = new Ref<AndroidExtraUtil>();
  return *p;
}
}  // namespace

AndroidExtraUtil* AndroidExtraUtil::InitCallback() {
  Debug::Log("AndroidExtraUtil--Callback->InitCallback");
  return FindOrCreateReceiver(Current(), gLock, CALLBACK_GAMEOBJECT_NAME);
}

// The lock ends before InitCallback is called, because that passes the same non-recursive mutex on
// to FindOrCreateReceiver.
void AndroidExtraUtil::CheckInit() {
  bool live;
  {
    std::lock_guard<std::mutex> g(gLock);
    live = Alive(Current());
  }
  if (!live) InitCallback();
}

void AndroidExtraUtil::OpenUrlWindwCallBack(const std::string& text) {
  Debug::Log("----Callback->OpenUrlWindwCallBack:" + text);
  // Calling an empty std::function throws, so without a callback the text is only logged.
  if (fAndroidLuaCallBackStrCall) fAndroidLuaCallBackStrCall(text);
}

void AndroidExtraUtil::OnopenMiniGameCallBack(const std::string& text) {
  if (fJumpToOtherGamesWithParamCallBack) fJumpToOtherGamesWithParamCallBack(text);
}

// The result says whether the name is known, not whether anyone listened: a known method returns
// true even with no callback set. The names must match exactly, unusual spelling included.
bool AndroidExtraUtil::OnAndroidMessage(std::string_view method, const std::string& message) {
  if (method == "OpenUrlWindwCallBack") {
    OpenUrlWindwCallBack(message);
  } else if (method == "OnopenMiniGameCallBack") {
    OnopenMiniGameCallBack(message);
  } else {
    return false;
  }
  return true;
}

// The scripts' callbacks and the receiver go with the process they belong to.
static const bool kAndroidExtraUtilResetRegistered =
    ProcessState::KeepDefaults("android extra util", ProcessState::Layer::World,
                               AndroidExtraUtil::fAndroidLuaCallBackStrCall,
                               AndroidExtraUtil::fJumpToOtherGamesWithParamCallBack) &&
    ProcessState::OnReset("android extra receiver", ProcessState::Layer::World, [] {
      std::lock_guard<std::mutex> g(gLock);
      Current() = nullptr;
    });

}  // namespace OvyraExtend
