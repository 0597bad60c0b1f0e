#pragma once
// Receiver of the Android side's extra messages (web window and mini-game answers).
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/android/AndroidJava.h"

namespace OvyraExtend {

class AndroidExtraUtil final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(AndroidExtraUtil)
 public:
  static constexpr const char* CALLBACK_GAMEOBJECT_NAME = "(AndroidExtraUtil)";

  static inline std::function<void(const std::string&)> fAndroidLuaCallBackStrCall;
  static inline std::function<void(const std::string&)> fJumpToOtherGamesWithParamCallBack;

  // The receiver on "(AndroidExtraUtil)", made (and kept across scenes) when there is none.
  static AndroidExtraUtil* InitCallback();
  static void CheckInit();

  void OpenUrlWindwCallBack(const std::string& text);
  void OnopenMiniGameCallBack(const std::string& text);

  bool OnAndroidMessage(std::string_view method, const std::string& message) override;
};

}  // namespace OvyraExtend
