#pragma once
// Static helpers used across the framework. Grouped by topic; each section is one area.
#include <cmath>
#include <map>
#include <vector>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/Callables.h"
#include "framework/FloatEvent.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"

namespace Korvalith {
class KorvalithState;
class LuaFunction;
}

namespace OvyraExtend {

// A file read refused because the path lies outside the client's folders.
class UnauthorizedAccessException : public OvyraEngine::Exception {
 public:
  using Exception::Exception;
  const char* TypeName() const noexcept override { return "UnauthorizedAccessException"; }
};

class Util {
 public:
  // ===== Hooks the composition root fills =====
  // True while a plot plays: pointer input reads as idle meanwhile. Unset: never.
  static inline std::function<bool()> plotPlaying;
  // The Android side's device and manifest utilities; unset, they answer "not an emulator"
  // and empty texts, as off-device.
  struct DeviceHooks {
    std::function<bool()> isEmulator;
    std::function<std::string(const char* method)> deviceText;  // "getPhoneNumber", "getImei", ...
    std::function<std::string(const std::string& key, const std::string& fallback)> manifestText;
  };
  static inline DeviceHooks deviceHooks;
  // The script host's state; unset or null while there is none.
  static inline std::function<Korvalith::KorvalithState*()> scriptState;
  // The picture the player last picked from the device (its folder is readable by
  // GetFileText and md5file); unset or empty: none.
  static inline std::function<std::string()> pickedImagePath;

  // ===== Maths: tolerant comparison =====
  // The inclusive tolerance of every comparison below, 0.0001 unless scripts change it.
  // Scripts write it and native code reads it, both on the script state's owner thread.
  static float Epsilon() { return epsilon_; }
  static void SetEpsilon(float v);

  static bool IsZero(float v) { return std::fabs(v) <= epsilon_; }
  static bool IsZero(float x, float y, float z) { return IsZero(x) && IsZero(y) && IsZero(z); }
  static bool IsZero(OvyraEngine::Vector3 v) { return IsZero(v.x, v.y, v.z); }
  static bool AlmostEquals(float a, float b) { return std::fabs(a - b) <= epsilon_; }
  static bool AlmostEquals(OvyraEngine::Vector2 a, OvyraEngine::Vector2 b) {
    return AlmostEquals(a.x, b.x) && AlmostEquals(a.y, b.y);
  }
  static bool AlmostEquals(OvyraEngine::Vector3 a, OvyraEngine::Vector3 b) {
    return AlmostEquals(a.x, b.x) && AlmostEquals(a.y, b.y) && AlmostEquals(a.z, b.z);
  }
  static bool AlmostEquals(OvyraEngine::Vector4 a, OvyraEngine::Vector4 b) {
    return AlmostEquals(a.x, b.x) && AlmostEquals(a.y, b.y) && AlmostEquals(a.z, b.z) && AlmostEquals(a.w, b.w);
  }
  // The same test as AlmostEquals, not an ordering (the loading bar uses it to see "full").
  static bool AlmostLarge(float a, float b) { return AlmostEquals(a, b); }

  // ===== Positions: the off-screen marker that hides pooled objects =====
  static inline OvyraEngine::Vector3 invalidPos{-10000, -10000, 0};
  static inline OvyraEngine::Vector2 rectInvalidPos{-10000, -10000};

  static void SetInvalidPos(OvyraEngine::Transform* t);
  static void SetInvalidLocalPos(OvyraEngine::Transform* t);
  static void SetInvalidPos(OvyraEngine::RectTransform* r);
  static bool IsValidPos(OvyraEngine::Transform* t);
  static bool IsValidLocalPos(OvyraEngine::Transform* t);
  static bool IsValidPos(OvyraEngine::RectTransform* r);

  // ===== Geometry =====
  // Cross product of (a - c) and (b - c), computed in 32-bit floats.
  static double mult(OvyraEngine::Vector2 a, OvyraEngine::Vector2 b, OvyraEngine::Vector2 c);
  // Segments s1-e1 and s2-e2 touch or cross (shared end points and collinear overlaps count).
  static bool LineIntersect(const OvyraEngine::Vector2& s1, const OvyraEngine::Vector2& e1,
                            const OvyraEngine::Vector2& s2, const OvyraEngine::Vector2& e2);
  static bool LineIntersect(float s1x, float s1y, float e1x, float e1y, float s2x, float s2y, float e2x, float e2y);
  // Inside the half-open viewport square and between the clip planes.
  static bool IsAPointInACamera(OvyraEngine::Camera* camera, OvyraEngine::Vector3 worldPoint);
  // A positive angle (degrees) turns a y-up vector clockwise.
  static OvyraEngine::Vector2 RotationMatrix(OvyraEngine::Vector2 v, float angle);

  // ===== Layout of UI rectangles (each also sets the scale to 1) =====
  static void Center(OvyraEngine::RectTransform* r);
  static void MatchRect(OvyraEngine::RectTransform* r);
  static void LeftCenter(OvyraEngine::RectTransform* r, float nToLeft);

  // ===== Scene graph =====
  // The child found by name or "a/b" path (inactive ones too), or null.
  static OvyraEngine::GameObject* Child(OvyraEngine::GameObject* go, std::string_view name);
  static OvyraEngine::GameObject* Child(OvyraEngine::Transform* t, std::string_view name);
  // The same lookup under the parent.
  static OvyraEngine::GameObject* Peer(OvyraEngine::GameObject* go, std::string_view name);
  static OvyraEngine::GameObject* Peer(OvyraEngine::Transform* t, std::string_view name);
  // The object itself and every descendant that is active in the hierarchy.
  static void SetLayerRecursively(OvyraEngine::GameObject* go, int layer);
  // Destroys every child, last first; the objects go at the end of the frame.
  static void ClearChild(OvyraEngine::Transform* t);

  template <class T>
  static OvyraEngine::Ref<T> Get(OvyraEngine::GameObject* root, std::string_view name) {
    return root ? Get<T>(root->transform(), name) : nullptr;
  }
  template <class T>
  static OvyraEngine::Ref<T> Get(OvyraEngine::Transform* root, std::string_view name) {
    if (!OvyraEngine::Alive(root)) return nullptr;
    OvyraEngine::Transform* t = root->Find(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  template <class T>
  static OvyraEngine::Ref<T> Get(OvyraEngine::Component* root, std::string_view name) {
    return OvyraEngine::Alive(root) ? Get<T>(root->transform(), name) : nullptr;
  }
  // Replaces every T on the object with one new T (the old ones go at once).
  template <class T>
  static OvyraEngine::Ref<T> Add(OvyraEngine::GameObject* go) {
    if (!OvyraEngine::Alive(go)) return nullptr;
    for (auto& old : go->GetComponents<T>()) OvyraEngine::EngineObject::DestroyImmediate(old.Get());
    return go->AddComponent<T>();
  }
  template <class T>
  static OvyraEngine::Ref<T> Add(OvyraEngine::Transform* t) {
    return OvyraEngine::Alive(t) ? Add<T>(t->gameObject()) : nullptr;
  }

  // ===== Legacy animation =====
  static void PlayAnimation(OvyraEngine::Animation* animation, OvyraEngine::AnimationClip* clip);
  static void RemoveAnimation(OvyraEngine::Animation* animation, std::string_view name);

  // ===== Input (silent while a plot plays) =====
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static int GetTouchCount();

  // ======================================================================================
  // Script calls, logging and memory (implemented in UtilScript.cpp).
  // ======================================================================================

  // The native form of a clear-memory action; scripts hand Callables::ClearMemoryAction.
  using ClearMemoryAction = void (*)();
  using ScriptArgs = std::vector<OvyraEngine::Ref<OvyraEngine::Object>>;

  // ===== Script calls =====
  // "module.func" (the dot also with an empty module) on the script host; null when there
  // is no host or no such function. Script errors are reported by the bridge's handler.
  static OvyraEngine::Ref<OvyraEngine::Object> CallMethod(const std::string& module, const std::string& func,
                                                          const std::optional<ScriptArgs>& args = std::nullopt);
  // Protected, on the state's owner thread only: null, the one result, or an object array
  // of several. A script error is logged with its traceback and gives null.
  static OvyraEngine::Ref<OvyraEngine::Object> PCallMethod(const std::string& module, const std::string& func,
                                                           const std::optional<ScriptArgs>& args = std::nullopt);
  static std::string GetFamilyPosName(uint8_t pos);
  // The listener added for fun is remembered, so RemoveLuaEvent removes that very one.
  static void AddLuaEvent(FloatEvent& event, const OvyraEngine::Ref<Korvalith::LuaFunction>& fun);
  static void RemoveLuaEvent(FloatEvent& event, const OvyraEngine::Ref<Korvalith::LuaFunction>& fun);

  // ===== Logging =====
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);

  // ===== Memory =====
  // The list holds callables; a native function is wrapped under its own address, so
  // removing it again finds the same entry.
  static void AddClearMemoryAction(ClearMemoryAction action);
  static void AddClearMemoryAction(const OvyraEngine::Ref<Callables::ClearMemoryAction>& action);
  // The first registration of an equal callable (same targets), when the list exists.
  static void RemoveClearMemoryAction(ClearMemoryAction action);
  static void RemoveClearMemoryAction(const OvyraEngine::Ref<Callables::ClearMemoryAction>& action);
  // Two script collections, the callbacks last registered first, then the engine side.
  static void ClearMemory();
  static OvyraEngine::Ref<OvyraEngine::GameObject> TracedInstantiateGo(OvyraEngine::GameObject* original,
                                                                       const std::string& category);
  // The same for a scene object or a component: a component is copied with its scene
  // object, and the copy's component in the same place is the result.
  template <class T>
  static OvyraEngine::Ref<T> TracedInstantiate(T* original, const std::string& category) {
    static_assert(std::is_base_of_v<OvyraEngine::GameObject, T> || std::is_base_of_v<OvyraEngine::Component, T>,
                  "the engine copies scene objects and components");
    if (!OvyraEngine::Alive(original)) return nullptr;
    OvyraEngine::Ref<T> copy;
    if constexpr (std::is_base_of_v<OvyraEngine::GameObject, T>) {
      copy = OvyraEngine::DynamicRefCast<T>(OvyraEngine::EngineObject::Instantiate(original));
    } else {
      auto mine = original->gameObject()->template GetComponents<T>();
      size_t at = 0;
      while (at < mine.size() && mine[at].Get() != original) ++at;
      OvyraEngine::Ref<OvyraEngine::GameObject> go = OvyraEngine::EngineObject::Instantiate(original->gameObject());
      auto theirs = go ? go->template GetComponents<T>() : decltype(mine){};
      if (at < theirs.size()) copy = theirs[at];
    }
    if (copy) RecordAlloc(copy.Get(), category);
    return copy;
  }
  static void TracedDestroy(OvyraEngine::EngineObject* obj, float delay = 0.0f);
  static void TracedDestroyGo(OvyraEngine::GameObject* obj, float delay = 0.0f) { TracedDestroy(obj, delay); }
  static void TracedDestroyImmediate(OvyraEngine::EngineObject* obj, bool allowDestroyingAssets = false);
  static void TracedDestroyObject(OvyraEngine::EngineObject* obj, float delay = 0.0f) { TracedDestroy(obj, delay); }

  static inline std::optional<std::vector<OvyraEngine::Ref<Callables::ClearMemoryAction>>> _ClearMemProcs;
  // Reports a new object to the profiler tracer, when one records.
  static void RecordAlloc(OvyraEngine::EngineObject* obj, const std::string& category);
  static inline std::map<uint8_t, std::string> familyPosName;
  // ===== end of script calls, logging and memory =====

  // ======================================================================================
  // Device, network, build and clock; digests; short texts (implemented in UtilDevice.cpp).
  // ======================================================================================

  // ===== Clock =====
  // Whole seconds since 1970-01-01 UTC, the fraction cut off.
  static uint64_t GetNow();
  // Seconds since 1970-01-01 UTC to the nearest second, ties to the even one (the uploads
  // and the version check sign with it). The two may differ by one second on purpose:
  // scripts compare each with values made the same way.
  static int64_t GetTimeStamp();
  // Unscaled duration of the last frame.
  static float GetTime();

  // ===== Network and host =====
  static inline const char* const netStr[3] = {"2G/3G/4G", "Wifi", "NotConnected"};
  static bool NetAvailable();
  static bool IsWifi();
  // 0 carrier data, 1 local-area network, 2 not reachable.
  static int GetNetInfo();
  static std::string GetNetStr();
  // The third address the host's own name resolves to; fewer than three is an error.
  static std::string GetIpAddress();
  // Upper-case hex of the first interface with a hardware address (loopback has none),
  // "notfound" when there is none; asked once.
  static std::string GetMac();

  // ===== Device =====
  static std::string GetOsVer();
  static std::string GetDeviceName();
  // "Simulate" on an emulator.
  static std::string GetDeviceModelName();
  static int GetDeviceType();
  static std::string GetDeviceCpu();
  static std::string GetDeviceId();
  static std::string GetPhoneNum();
  static std::string GetPhoneImei();
  static std::string GetCountryCode();
  // The carrier's name as the device reports it; empty when it reports none.
  static std::string GetDeviceOperators();
  static std::string GetGroup() { return "az"; }
  static std::string GetPhoneIdfa() { return {}; }
  static bool GetIosTimePingShen() { return false; }
  static bool IsIphoneX() { return false; }
  static int GetSDKLoginType() { return 0; }

  // ===== Build configuration =====
  static bool IsHaiWai();
  static int GetPkgCountyCode();
  static int64_t GetVersion();
  static bool UsingSDK();
  static bool HasAndroidLiuhai();
  static std::string GetIOSAppID();
  // The publisher SDK's client secret, in iOS builds only; the empty text elsewhere. A
  // secret setting: never log it.
  static std::string GetIOSAppClientSecret();

  // ===== Publisher SDK =====
  static std::string GetGameCustomParam(const std::string& key);
  static std::string GetUniteSPID();
  // The resource-variant prefix (the resource manager's language variant folder); asked
  // once, an empty answer included. The answer is kept in sSpeRes until a reset.
  static std::string GetSpeRes();
  static inline std::optional<std::string> sSpeRes;
  static std::string GetChannel();

  // ===== Digests =====
  // 32 lower-case hex digits of the UTF-8 bytes.
  static std::string md5(std::string_view text);
  // Throws "md5file() fail, error:..." when the file cannot be read or lies outside the
  // readable folders (see GetFileText).
  static std::string md5file(const std::string& path);
  // Upper-case MD5 of the text without leading and trailing white space.
  static std::string GetMD5Str(std::string_view text);

  // ===== Text and numbers =====
  // "#RRGGBB", "RRGGBBAA", "0xRRGGBB"...; FormatException for anything else.
  static OvyraEngine::Color HexToColor(std::string_view hex);
  // 7 -> "00007.wav"; id in 0..99999.
  static std::string BuildWaveNameString(int id);
  // 3599 -> "59:59"; minutes stop at 99, seconds keep counting: 7265 -> "99:05".
  static std::string BuildMinuteSecondsString(int seconds);
  // The general conversion of a number, text or flag; null gives 0, fractions round half
  // to even, failures throw.
  static int32_t Int(const OvyraEngine::Ref<OvyraEngine::Object>& value);
  static int64_t Long(const OvyraEngine::Ref<OvyraEngine::Object>& value);
  // As a 32-bit float, then to 2 decimals (half to even).
  static float Float(const OvyraEngine::Ref<OvyraEngine::Object>& value);
  // [min, max) for integers, [min, max] for floats, from the engine's generator.
  static int Random(int min, int max);
  static float Random(float min, float max);
  // The part after the last '_', or the whole text.
  static std::string Uid(std::string_view text);
  // Only files under the package folder, the persistent data folder or the folder of the
  // picked picture: any other path (".." out of them, absolute elsewhere) throws
  // UnauthorizedAccessException, as does a path with a NUL in it.
  static std::string GetFileText(const std::string& path);
  // The canonical form of path when it lies under one of those folders; throws otherwise.
  static std::string ReadablePath(const std::string& path);
  // "1.21.3.11" -> (1<<24)|(21<<16)|(3<<8)|11; parts are not limited to 0..255.
  static int64_t IpToLong(std::string_view text);

 private:
  // A debug check that the settings and caches above are used on the owner thread.
  static void AssertOwnerThread();
  static inline float epsilon_ = 1e-4f;
  static inline std::string physicalAddress;
};

// A logging front end whose every operation writes nothing: code that logs through it (the
// providers' "... loaded" lines) stays quiet in every build.
class DebugE {
 public:
  static void Log(const std::string&) {}
  static void Log(const std::string&, OvyraEngine::Object*) {}
  static void LogError(const std::string&) {}
  static void LogError(const std::string&, OvyraEngine::Object*) {}
  template <class... A>
  static void LogErrorFormat(const std::string&, const A&...) {}
  template <class... A>
  static void LogErrorFormat(OvyraEngine::Object*, const std::string&, const A&...) {}
  static void LogException(const std::exception&) {}
  static void LogException(const std::exception&, OvyraEngine::Object*) {}
  template <class... A>
  static void LogFormat(const std::string&, const A&...) {}
  template <class... A>
  static void LogFormat(OvyraEngine::Object*, const std::string&, const A&...) {}
  static void LogWarning(const std::string&) {}
  static void LogWarning(const std::string&, OvyraEngine::Object*) {}
  template <class... A>
  static void LogWarningFormat(const std::string&, const A&...) {}
  template <class... A>
  static void LogWarningFormat(OvyraEngine::Object*, const std::string&, const A&...) {}
};

}  // namespace OvyraExtend
