#include "app/LuaHelper.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "app/GameManager.h"
#include "app/LuaManager.h"
#include "net/NetworkManager.h"
#include "scene/QualityManager.h"
#include "resources/ResourceManager.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "framework/TimerManager.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "script_bridge/KorvalithObject.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithObject;
using Korvalith::LuaFunction;

OVYRA_TYPE_IMPL(LuaByteBuffer, Object, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LuaHandle, Object, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LuaAnimationCallBack, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LuaBehaviour, View, "", kGameModule, kTypeNone)

// ---- LuaByteBuffer

LuaByteBuffer::LuaByteBuffer(const void* source, int size) : buffer(MakeRef<ByteArray>(std::max(size, 0))) {
  if (source && size > 0) std::memcpy(buffer->items.data(), source, static_cast<size_t>(size));
}

bool LuaByteBuffer::Equals(const LuaByteBuffer* a, const LuaByteBuffer* b) {
  if (a == b) return true;
  if (!a || !b) {
    const LuaByteBuffer* one = a ? a : b;
    return !one->buffer;
  }
  return a->buffer.Get() == b->buffer.Get();
}

// ---- LuaHelper

const Type* LuaHelper::GetType(const std::string& fullName) {
  const Type* t = Type::Find(fullName);
  return t && t->Module() == kGameModule ? t : nullptr;
}

Ref<Component> LuaHelper::AddComponent(GameObject* go, const std::string&) {
  if (!Alive(go)) return nullptr;
  return Ref<Component>(go->AddComponent<RectTransform>().Get());
}

Ref<Component> LuaHelper::GetComponent(GameObject* go, const std::string&) {
  if (!Alive(go)) return nullptr;
  return Ref<Component>(go->GetComponent<RectTransform>().Get());
}

namespace {
template <class M>
M* ManagerOf(const char* name) {
  AppFacade* f = AppFacade::Instance();
  return f ? f->GetManager<M>(name).Get() : nullptr;
}
}  // namespace

ResourceManager* LuaHelper::GetResManager() { return ManagerOf<ResourceManager>("ResourceManager"); }
NetworkManager* LuaHelper::GetNetManager() { return ManagerOf<NetworkManager>("NetworkManager"); }
GameManager* LuaHelper::GetGameManager() { return ManagerOf<GameManager>("GameManager"); }
SoundManager* LuaHelper::GetSoundManager() { return ManagerOf<SoundManager>("SoundManager"); }
TimerManager* LuaHelper::GetTimerManager() { return ManagerOf<TimerManager>("TimeManager"); }
LuaManager* LuaHelper::GetLuaManager() { return ManagerOf<LuaManager>("LuaManager"); }
QualityManager* LuaHelper::GetQualityManager() { return ManagerOf<QualityManager>("QualityManager"); }
SettingManager* LuaHelper::GetSettingManager() { return ManagerOf<SettingManager>("SettingManager"); }

void LuaHelper::OnCallLuaFunc(const Ref<LuaByteBuffer>& data, const Ref<LuaFunction>& func) {
  // The function hears of a missing buffer too; the length it cannot have is the error.
  if (func) func->call({data});
  if (!data) throw NullReferenceException("Object reference not set to an instance of an object.");
  Debug::LogWarning("OnCallLuaFunc length:>>" + std::to_string(data->Length()));
}

std::string LuaHelper::LoggedJson(const std::string& data) {
#ifdef NDEBUG
  (void)data;
  return std::string();
#else
  // The SDK's login answer carries the player's identity: its values stay out of the log.
  static const std::regex kPersonal(R"re(("(idCard|realName)"\s*:\s*")((\\.|[^"\\])*)("))re");
  return std::regex_replace(data, kPersonal, "$1***$5");
#endif
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const Ref<LuaFunction>& func) {
  Debug::LogWarning("OnJsonCallback data:>>" + LoggedJson(data) + " lenght:>>" + std::to_string(data.size()));
  if (func) func->call({Box(data)});
}

// ---- LuaHandle

namespace {
// Scripts pass the kind as a plain number: only the kinds that have a listener class get one.
void RequireListenerKind(EventTriggerType type) {
  if (HasListenerClass(type)) return;
  throw ArgumentException("no pointer-event listener for the kind " + std::to_string(static_cast<int>(type)));
}
}  // namespace

void LuaHandle::AddEventListener(GameObject* go, EventTriggerType type, const Ref<LuaFunction>& func) {
  if (!Alive(go) || !func) return;
  RequireListenerKind(type);
  Ref<EventTriggerListener> l = EventTriggerListener::Get(go, type);
  l->AddEventListener([func](const Ref<Object>& data) { func->call({data}); });
}

void LuaHandle::RemoveEventListener(GameObject* go, EventTriggerType type) {
  if (!Alive(go)) return;
  RequireListenerKind(type);
  EventTriggerListener::Get(go, type)->RemoveEventListener(type);
}

void LuaHandle::RemoveAllEventsByObject(GameObject* go) {
  if (!Alive(go)) return;
  for (auto& l : go->GetComponents<EventTriggerListener>()) EngineObject::Destroy(l.Get());
}


// ---- LuaAnimationCallBack

void LuaAnimationCallBack::OnEnable() { m_anim = GetComponent<Animation>(); }

void LuaAnimationCallBack::Update() {
  if (!m_func) return;
  if (Alive(m_anim) && m_anim->isPlaying()) return;
  Ref<LuaFunction> f = std::move(m_func);
  m_func = nullptr;
  f->call();
}

void LuaAnimationCallBack::OnDestroy() {
  m_anim = nullptr;
  m_func = nullptr;
}

// ---- LuaBehaviour

void LuaBehaviour::Awake() { Util::CallMethod(gameObject()->name(), "Awake", Util::ScriptArgs{Ref<Object>(gameObject())}); }

void LuaBehaviour::Start() { Util::CallMethod(gameObject()->name(), "Start"); }

void LuaBehaviour::OnClick() { Util::CallMethod(gameObject()->name(), "OnClick"); }

void LuaBehaviour::OnClickEvent(GameObject* go) {
  Util::CallMethod(gameObject()->name(), "OnClick", Util::ScriptArgs{Ref<Object>(go)});
}

void LuaBehaviour::AddClick(GameObject* go, const Ref<LuaFunction>& func) {
  if (!Alive(go) || !func) return;
  const std::string key = go->name();
  if (buttons.count(key)) throw ArgumentException("An item with the same key has already been added. Key: " + key);
  buttons[key] = func;
  Ref<Button> button = go->GetComponent<Button>();
  if (!button) return;
  Ref<GameObject> held(go);
  Ref<LuaFunction> f = func;
  button->onClick.AddListener([f, held] { f->call({Ref<Object>(held.Get())}); });
}

void LuaBehaviour::RemoveClick(GameObject* go) {
  if (!Alive(go)) return;
  auto it = buttons.find(go->name());
  if (it == buttons.end()) return;
  if (it->second) it->second->Dispose();
  buttons.erase(it);
}

void LuaBehaviour::ClearClick() {
  for (auto& [name, f] : buttons)
    if (f) f->Dispose();
  buttons.clear();
}

std::string LuaBehaviour::BundleName(const std::string& objectName) {
  std::string n = objectName;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  for (size_t p; (p = n.find("panel")) != std::string::npos;) n.erase(p, 5);
  return "ui/" + n + ".ab";
}

void LuaBehaviour::OnDestroy() {
  ClearClick();
  std::string name = gameObject()->name();
  if (ResourceManager* res = LuaHelper::GetResManager()) {
    res->UnloadAssetBundle(BundleName(name), false);
  }
  Util::ClearMemory();
  Debug::Log("~" + name + " was destroy!");
}

}  // namespace OvyraExtend
