#pragma once
// Small objects the scripts use: static services (LuaHelper), UI input listeners that
// call script functions (LuaHandle), a table handed over row by row (LuaCSVObject), the
// animation-finished callback, the panel component (LuaBehaviour) and a byte buffer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/EventTriggerListener.h"
#include "framework/View.h"
#include "engine/Animation.h"
#include "engine/core/Boxed.h"
#include "interop/CSVDocument.h"
#include "script_api/LuaCSVObject.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class Manager;
class ResourceManager;
class NetworkManager;
class GameManager;
class SoundManager;
class TimerManager;
class LuaManager;
class QualityManager;
class SettingManager;

class LuaByteBuffer final : public OvyraEngine::Object {
  OVYRA_TYPE(LuaByteBuffer)
 public:
  // Copies size bytes.
  LuaByteBuffer(const void* source, int size);
  // Wraps that very array.
  explicit LuaByteBuffer(OvyraEngine::Ref<OvyraEngine::ByteArray> array) : buffer(std::move(array)) {}
  OvyraEngine::Ref<OvyraEngine::ByteArray> buffer;
  int Length() const { return buffer ? buffer->Length() : 0; }
  // Same object or same array; a buffer without an array equals none.
  static bool Equals(const LuaByteBuffer* a, const LuaByteBuffer* b);
  size_t GetHashCode() const { return std::hash<const void*>()(buffer.Get()); }
};

class LuaHelper {
 public:
  static const OvyraEngine::Type* GetType(const std::string& fullName);
  // Whatever the name, the object's UI rectangle transform.
  static OvyraEngine::Ref<OvyraEngine::Component> AddComponent(OvyraEngine::GameObject* go, const std::string& type);
  static OvyraEngine::Ref<OvyraEngine::Component> GetComponent(OvyraEngine::GameObject* go, const std::string& type);
  static ResourceManager* GetResManager();
  static NetworkManager* GetNetManager();
  static GameManager* GetGameManager();
  static SoundManager* GetSoundManager();
  static TimerManager* GetTimerManager();
  static LuaManager* GetLuaManager();
  static QualityManager* GetQualityManager();
  static SettingManager* GetSettingManager();
  // Calls func with the buffer, then throws on a missing one.
  static void OnCallLuaFunc(const OvyraEngine::Ref<LuaByteBuffer>& data, const OvyraEngine::Ref<Korvalith::LuaFunction>& func);
  static void OnJsonCallFunc(const std::string& data, const OvyraEngine::Ref<Korvalith::LuaFunction>& func);
  // What the log shows of the SDK's text: nothing in a release build, else the text with
  // the identity fields masked.
  static std::string LoggedJson(const std::string& data);
};

class LuaHandle final : public OvyraEngine::Object {
  OVYRA_TYPE(LuaHandle)
 public:
  void AddEventListener(OvyraEngine::GameObject* go, EventTriggerType type, const OvyraEngine::Ref<Korvalith::LuaFunction>& func);
  void RemoveEventListener(OvyraEngine::GameObject* go, EventTriggerType type);
  void RemoveAllEventsByObject(OvyraEngine::GameObject* go);
};

class LuaAnimationCallBack final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(LuaAnimationCallBack)
 public:
  void SetFinishCallBack(const OvyraEngine::Ref<Korvalith::LuaFunction>& func) { m_func = func; }
  OvyraEngine::Ref<OvyraEngine::Animation> m_anim;
  OvyraEngine::Ref<Korvalith::LuaFunction> m_func;

  // The engine's steps, which scripts may run as well.
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
};

class LuaBehaviour final : public View {
  OVYRA_TYPE(LuaBehaviour)
 public:
  void OnClick();
  void OnClickEvent(OvyraEngine::GameObject* go);
  void AddClick(OvyraEngine::GameObject* go, const OvyraEngine::Ref<Korvalith::LuaFunction>& func);
  void RemoveClick(OvyraEngine::GameObject* go);
  void ClearClick();
  // "ui/" + the name in lower case without "panel" + ".ab".
  static std::string BundleName(const std::string& objectName);
  std::map<std::string, OvyraEngine::Ref<Korvalith::LuaFunction>> buttons;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace OvyraExtend
