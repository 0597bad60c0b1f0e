#pragma once
// Receiver of the iOS side's messages.
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/android/AndroidJava.h"

namespace OvyraExtend {

class IOSCallBackController final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(IOSCallBackController)
 public:
  static constexpr const char* ObjectName = "IOSCallBackController";

  // The iOS review-mode flag; read by the scripts, set by nothing on this side.
  static inline bool iosisInCheck = false;

  static IOSCallBackController* InitCallback();

  void OnDidReceiveMemoryWarning();

  // The native layers share one message path; this receiver takes the iOS messages.
  bool OnAndroidMessage(std::string_view method, const std::string& message) override;
};

}  // namespace OvyraExtend
