#pragma once
// Receiver objects that the platform side sends its answers to, one persistent scene
// object each, plus the small SDK stand-ins the start sequence brings up.
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/android/AndroidJava.h"

namespace OvyraExtend {

class FromAndroidCallback final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(FromAndroidCallback)
 public:
  static constexpr const char* ObjectName = "(from_android_callback)";
  // Finds the receiver on "(from_android_callback)" or creates both, kept across scenes.
  static FromAndroidCallback* InitCallback();

  // Answers of the activity's avatar, permission and advertising-id requests.
  void OnGetAvatarSuc(const std::string& path);
  void OnRequestPermissionSuc(const std::string& permissions);
  void OnGetOaidSuc(const std::string& oaid);

  bool OnAndroidMessage(std::string_view method, const std::string& message) override;
};

class ZubrSDKCallback final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ZubrSDKCallback)
 public:
  static constexpr const char* ObjectName = "(zubrsdk_callback)";
  static ZubrSDKCallback* InitCallback();
  static inline bool bInitComplete = false;

  // Messages from the SDK side.
  void OnInitSuc();
  void OnGetNotchScreenSuc(int state);
};

// The ad-attribution SDK; in use only when its application key is configured.
class NewAdManager {
 public:
  static void init();
  static inline bool isUsed = false;
};

// The crash reporter; without an SDK it only records that it was started.
class CrashReporter {
 public:
  static void Init(const std::string& appId);
  static void EnableUnhandledExceptionHandler();
  static inline bool started = false;
  static inline bool handlesUnhandled = false;
};

// Local push notifications; the start hook binds the push service to the object's name.
class NotifyPushMono final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(NotifyPushMono)
 public:
  static inline std::string boundName;

 protected:
  void Start() override;
};

}  // namespace OvyraExtend
