#include "platform/Receivers.h"

#include "platform/AndroidTool.h"
#include "platform/HWUtil.h"
#include "framework/ZubrSDKInterface.h"
#include "engine/core/ProcessState.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(FromAndroidCallback, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ZubrSDKCallback, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(NotifyPushMono, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
std::mutex gReceiverLock;

template <class T>
T* FindOrCreate(const char* objectName) {
  std::lock_guard<std::mutex> g(gReceiverLock);
  Ref<GameObject> go = GameObject::Find(objectName);
  if (go)
    if (auto c = go->GetComponent<T>()) return c.Get();
  if (!go) go = GameObject::Create(objectName);
  auto c = go->AddComponent<T>();
  EngineObject::DontDestroyOnLoad(go.Get());
  return c.Get();
}
}  // namespace

FromAndroidCallback* FromAndroidCallback::InitCallback() { return FindOrCreate<FromAndroidCallback>(ObjectName); }
void FromAndroidCallback::OnGetAvatarSuc(const std::string& path) {
  Debug::Log("----Callback->OnGetAvatarSuc:" + path);
  HWUtil::Instance()->OnGetAvatar(path);
}

void FromAndroidCallback::OnRequestPermissionSuc(const std::string& permissions) {
  HWUtil::Instance()->OnRequestPermissionSuc(permissions);
}

void FromAndroidCallback::OnGetOaidSuc(const std::string& oaid) {
  Debug::Log("----Callback->OnGetOaidSuc:" + oaid);
  AndroidTool::sOAID = oaid;
}

bool FromAndroidCallback::OnAndroidMessage(std::string_view method, const std::string& message) {
  if (method == "OnGetAvatarSuc")
    OnGetAvatarSuc(message);
  else if (method == "OnRequestPermissionSuc")
    OnRequestPermissionSuc(message);
  else if (method == "OnGetOaidSuc")
    OnGetOaidSuc(message);
  else
    return false;
  return true;
}

ZubrSDKCallback* ZubrSDKCallback::InitCallback() { return FindOrCreate<ZubrSDKCallback>(ObjectName); }

void ZubrSDKCallback::OnInitSuc() {
  bInitComplete = true;
  ZubrSDKInterface::OnInitSuc.Raise();
}

void ZubrSDKCallback::OnGetNotchScreenSuc(int state) { ZubrSDKInterface::OnGetNotchScreenSuc.Raise(state); }

void NewAdManager::init() {
  // The key is a secret setting: tested for presence only, never logged.
  if (ZubrSDKInterface::Instance()->GetGameCustomParam("QZV_NewAd_AppKey").empty()) return;
  Debug::LogWarning("NewAdSet:");
  isUsed = true;
}

void CrashReporter::Init(const std::string& appId) { started = !appId.empty(); }
void CrashReporter::EnableUnhandledExceptionHandler() { handlesUnhandled = started; }

void NotifyPushMono::Start() { boundName = gameObject()->name(); }

static const bool kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "platform receivers", OvyraEngine::ProcessState::Layer::World, ZubrSDKCallback::bInitComplete, NewAdManager::isUsed,
    CrashReporter::started, CrashReporter::handlesUnhandled, NotifyPushMono::boundName);
}  // namespace OvyraExtend
