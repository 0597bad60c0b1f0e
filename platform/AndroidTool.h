#pragma once
// Calls into the application's own Android classes and the current activity. Every call
// wrapper logs a failed call as an error and answers the default result (nothing, false,
// 0, empty text or null), so that callers on other platforms carry on unchanged.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/android/AndroidJava.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

struct AndroidPermission {
  static constexpr const char* RECORD_AUDIO = "android.permission.RECORD_AUDIO";
  static constexpr const char* CAMERA = "android.permission.CAMERA";
  static constexpr const char* READ_WRITE_EXTERNAL_STORAGE =
      "android.permission.READ_EXTERNAL_STORAGE|android.permission.WRITE_EXTERNAL_STORAGE";
};

struct AndroidPermissionCode {
  static constexpr int32_t RECORD_AUDIO = 0;
  static constexpr int32_t CAMERA = 1;
  static constexpr int32_t READ_WRITE_EXTERNAL_STORAGE = 3;
};

class AndroidTool {
 public:
  static constexpr const char* DeviceUtilClass = "com.android.me.tool.DeviceUtil";
  static constexpr const char* ManifestUtilClass = "com.android.me.tool.ManifestUtil";
  static constexpr const char* NewAdManagerClass = "com.qzv.plumo.PlumoManagerAlias";

  // Made on first use; making it starts the advertising-id lookup ("InitOAID").
  static AndroidTool* instance();
  // Forgets the instance and its cached activity (tests; a recreated activity).
  static void ResetInstance();

  // Run by the per-frame handler when the screen orientation changed.
  static inline std::function<void(int32_t)> fAndroidOrientationChange;
  // The advertising identifier once the Android side reported it.
  static inline std::string sOAID;

  // The current activity, fetched once; null (logged) when it cannot be had, and asked
  // again next time.
  OvyraEngine::Ref<OvyraEngine::AndroidJavaObject> aContext();
  const OvyraEngine::Ref<OvyraEngine::AndroidJavaClass>& ajcDeviceUtil() const { return ajc; }
  const OvyraEngine::Ref<OvyraEngine::AndroidJavaClass>& aManifestUtil();

  // Static method of the device utility class. R: void, bool, int32_t, std::string or an object.
  template <class R = void, class... A>
  R SDKCall(std::string_view method, A&&... args) {
    return Guard<R>([&] { return ajc->CallStatic<R>(method, std::forward<A>(args)...); });
  }
  // Method of the current activity.
  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) {
    auto context = aContext();
    if (!context) return R();
    return Guard<R>([&] { return context->Call<R>(method, std::forward<A>(args)...); });
  }
  // Static method of the manifest utility class.
  template <class R = void, class... A>
  R ManifestCall(std::string_view method, A&&... args) {
    auto& cls = aManifestUtil();
    return Guard<R>([&] { return cls->CallStatic<R>(method, std::forward<A>(args)...); });
  }

  // Takes the ad-attribution manager from its class; a failure passes to the caller.
  void InitNewAd();
  // Nothing (and no message) until InitNewAd has provided a manager.
  template <class... A>
  void NewAdManagerCall(std::string_view method, A&&... args) {
    if (!ajoNewAdManager) return;
    Guard<void>([&] { ajoNewAdManager->Call<void>(method, std::forward<A>(args)...); });
  }
  const OvyraEngine::Ref<OvyraEngine::AndroidJavaObject>& newAdManager() const { return ajoNewAdManager; }

  int32_t GetPermissionState(const std::string& permission) { return Call<int32_t>("checkSelfPermission", permission); }

 private:
  AndroidTool();

  template <class R, class F>
  static R Guard(F&& f) {
    try {
      return f();
    } catch (const std::exception& e) {
      OvyraEngine::Debug::LogError(OvyraEngine::ExceptionText(e));
      return R();
    }
  }

  OvyraEngine::Ref<OvyraEngine::AndroidJavaClass> ajc;
  OvyraEngine::Ref<OvyraEngine::AndroidJavaClass> _aManifestUtil;
  OvyraEngine::Ref<OvyraEngine::AndroidJavaObject> _context;
  OvyraEngine::Ref<OvyraEngine::AndroidJavaObject> ajoNewAdManager;
};

}  // namespace OvyraExtend
