#pragma once
// Receiver objects that the platform side sends its answers to, one persistent scene
// object each, plus the ad-attribution, crash-reporter and local-push glue the start
// sequence brings up. Messages reach the receivers only through the Android bridge's
// delivery (OnAndroidMessage): the message methods are not callable by name from anywhere
// else, so scripts and other objects cannot forge a login or an advertising id.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/android/AndroidJava.h"
#include "framework/AppRecords.h"
#include "framework/SdkRecords.h"

namespace OvyraExtend {

class FromAndroidCallback final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(FromAndroidCallback)
 public:
  static constexpr const char* CALLBACK_GAMEOBJECT_NAME = "(from_android_callback)";
  static constexpr const char* ObjectName = CALLBACK_GAMEOBJECT_NAME;
  // Finds the receiver on "(from_android_callback)" or creates both, kept across scenes.
  static FromAndroidCallback* InitCallback();
  static void logError(const std::string& text);

  bool OnAndroidMessage(std::string_view method, const std::string& message) override;

 private:
  void OnLoginSuc(const std::string& uid);
  void OnSwitchSuc();
  void OnInitSuc();
  void OnLogoutSuc();
  void OnPaySuc();
  void OnRequestPermissionSuc(const std::string& permissions);
  void OnGetAvatarSuc(const std::string& path);
  void OnGetOaidSuc(const std::string& oaid);
};

class ZubrSDKCallback final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(ZubrSDKCallback)
 public:
  static constexpr const char* CALLBACK_GAMEOBJECT_NAME = "(zubrsdk_callback)";
  static constexpr const char* ObjectName = CALLBACK_GAMEOBJECT_NAME;
  static ZubrSDKCallback* InitCallback();
  static inline bool bInitComplete = false;
  static void logError(const std::string& text);

  // The login answer's JSON; nullopt for text that is no JSON object or has a switch flag
  // that is neither true nor false.
  static std::optional<LoginResult> parseLoginResult(const SdkText& jsonData);

  bool OnAndroidMessage(std::string_view method, const std::string& message) override;

 private:
  void OnInitSuc();
  void OnLoginSuc(const std::string& jsonData);
  void OnSwitchLogin();
  void OnLogout();
  void OnPaySuc();
  void OnRequestPermissionSuc(const std::string& requestCode);
  void OnGetNotchScreenSuc(const std::string& stateCode);
};

// The ad-attribution SDK; in use only when its application key is configured.
class NewAdManager {
 public:
  enum tNewAdSDKLogType : int {
    eInit = 2,
    eUploadRegister = 3,
    eUploadLogin = 4,
    eUploadRoleCreate = 5,
    eUploadRoleUpgrade = 6,
    eUploadCharge = 7,
    eUploadEvent = 8,
    eUploadOnline = 9,
  };
  static constexpr const char* AppKeyParam = "QZV_NewAd_AppKey";

  static void init();
  static inline bool bUseFunc = false;
  static bool isUsed() { return bUseFunc; }

  static void NewAdSDKLog(int type, const std::string& sUserId, const std::string& sRoleId, const std::string& sRoleName,
                          int nRoleLevel, int nServerId, const std::string& sOrderId, int nAmount, int nPayTime,
                          int nOnlineTime, const std::string& sParam, int nCheckTime);
  static void uploadRegister(const std::string& sUserId, int nCheckTime);
  static void uploadLogin(const std::string& sUserId, const std::string& sRoleId, int nCheckTime);
  static void uploadRoleCreate(const std::string& sUserId, const std::string& sRoleId, const std::string& sRoleName,
                               int nServerId, int nCheckTime);
  static void uploadRoleUpgrade(const std::string& sUserId, const std::string& sRoleId, int nRoleLevel, int nServerId,
                                int nCheckTime);
  static void uploadCharge(const std::string& sUserId, const std::string& sRoleId, const std::string& sOrderId,
                           int nAmount, int nPayTime);
  static void uploadEvent(const std::string& sParam);
  static void uploadOnline(const std::string& sUserId, const std::string& sRoleId, int nServerId, int nOnlineTime);
};

// The crash reporter; without an SDK it only records that it was started.
class CrashReporter {
 public:
  static void Init(const std::string& appId);
  static void EnableUnhandledExceptionHandler();
  static void SetUserId(const std::string& userId);
  static inline bool started = false;
  static inline bool handlesUnhandled = false;
  static inline std::string userId;
};

// Local push notifications through the device's push SDK, and the extras of the
// notification the application was opened from.
class NotifyPushMono final : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IAndroidMessageReceiver {
  OVYRA_TYPE(NotifyPushMono)
 public:
  // The push SDK's Android class; its static methods schedule and clear notifications.
  static constexpr const char* PushClass = "com.android.me.tool.LocalPush";
  static inline std::string boundName;

  static void InitPush(const std::string& receiverName);
  static void AddLocalPushNotification(const JPushParams& record);
  // The kept extras, once: the next call answers none until another opening.
  static std::optional<nlohmann::json> TakeOpenActiveParam();
  static inline std::optional<nlohmann::json> openActiveParam;  // a JSON object

  bool OnAndroidMessage(std::string_view method, const std::string& message) override;
  void OnOpenNotification(const std::string& jsonStr);

 protected:
  void Start() override;
};

}  // namespace OvyraExtend
