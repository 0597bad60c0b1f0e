#include "app/Main.h"

#include "app/Composition.h"

#include "framework/Facade.h"
#include "app/FrameComponents.h"
#include "app/ServiceUploads.h"
#include "framework/SystemDefine.h"
#include "engine/core/ProcessState.h"
#include "platform/IOSCallBackController.h"
#include "platform/Receivers.h"
#include "framework/ZubrSDKInterface.h"
#include "net/LogicManager.h"
#include "net/WWWSpeechManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/bundle/Caching.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(Main, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
bool gFacadeStarted = false;
}

void Main::ResetStatics() {
  LogSaver::Stop();
  started = false;
  main.Reset();
  Caching::compressionEnabled = true;
  rigStr.clear();
  msgQuit.Reset();
  nUpdateTime = 0;
  gFacadeStarted = false;
  ZubrSDKCallback::bInitComplete = false;
  ZubrSDKInterface::OnInitSuc.Clear();
  ZubrSDKInterface::OnGetNotchScreenSuc.Clear();
}
static const bool kMainResetRegistered = ProcessState::OnReset("main", ProcessState::Layer::App, &Main::ResetStatics);

void Main::buildDeviceInfo() {
  Debug::Log(Format("@@!!DeviceInfo| DeviceType: {0} OsName: {1} memorySize: {2} deviceName: {3} deviceModel: {4}",
                    DeviceTypeName(SystemInfo::deviceType()), SystemInfo::operatingSystem(),
                    SystemInfo::systemMemorySize(), SystemInfo::deviceName(), SystemInfo::deviceModel()));
  Debug::Log(Format("@@!!ProcessInfo| procCount: {0} processorFrequency: {1}  processorType {2}",
                    SystemInfo::processorCount(), SystemInfo::processorFrequency(), SystemInfo::processorType()));
  Debug::Log(Format("@@!!GfxInfo| gfxDeviceName: {0} gfxShaderLevel: {1} gfxMemorySize {2}",
                    SystemInfo::graphicsDeviceName(), SystemInfo::graphicsShaderLevel(),
                    SystemInfo::graphicsMemorySize()));
}

void Main::Start() {
  ComposeClient();
  buildDeviceInfo();
  if (started) return;
  main = Ref<Main>(this);
  initRig();
  initSdk();
  FromAndroidCallback::InitCallback();
  CrashReporter::Init(SystemDefine::crashReportAppId);
  CrashReporter::EnableUnhandledExceptionHandler();
  ZubrSDKCallback::InitCallback();
  ZubrSDKInterface::Instance()->Init();
  NewAdManager::init();
  SystemDefine::bHideMeshEffect = ZubrSDKInterface::Instance()->GetGameCustomParam(SystemParamDefine::sHideEffect) == "1";
  IOSCallBackController::InitCallback();
  LogSaver::Start();
  SendFirstActive();
  if (Application::isEditor()) Application::SetRunInBackground(true);
  if (!SystemDefine::usingSdk || ZubrSDKCallback::bInitComplete) {
    OnWritePermissionSuc();
  } else {
    Ref<Main> self(this);
    ZubrSDKInterface::OnInitSuc.Add([self] { self->ReqWritePermission(); });
  }
  {
    Ref<Main> self(this);
    ZubrSDKInterface::OnGetNotchScreenSuc.Add([self](int v) { self->OnGetNotchSreenSuc(v); });
  }
  Caching::compressionEnabled = false;
  if (auto cam = GameObject::Find("UICamera")) EngineObject::DontDestroyOnLoad(cam.Get());
  gameObject()->AddComponent<NotifyPushMono>();
  gameObject()->AddComponent<FPSUtil>();
  started = true;
}

void Main::initRig() { rigStr = ServiceUploads::RigMembers(); }

void Main::initSdk() {
  if (Ref<EngineObject> sdk = Resources::Load("SDK")) {
    SystemDefine::usingSdk = true;
    Resources::UnloadAsset(sdk.Get());  // only its presence matters
  }
  Debug::Log(Format("usingSdk {0} ", SystemDefine::usingSdk));
}

void Main::SendFirstActive() {
  bFirstActiveState = true;
  if (PlayerPrefs::GetInt("FirstActive") == 0 && !SystemDefine::bPingIOS) StartCoroutine(LogFirstActive());
}

void Main::OnWritePermissionSuc() {
  if (gFacadeStarted) return;  // a repeated readiness report must not start a second facade
  gFacadeStarted = true;
  AppFacade::Instance()->StartUp();
  Ref<GameObject> go = GameObject::Create("UpdateObject");
  EngineObject::DontDestroyOnLoad(go.Get());
  go->AddComponent<UpdateComponent>()->OnUpdateHandle = FrameHandle();
  go->AddComponent<QuitComponent>();
}

void Main::OnGetNotchSreenSuc(int nFullSreen) { SystemDefine::bLiuhaiPing = nFullSreen == 1; }

void Main::PostGetVoiceRecognitonToken(const std::string& voiceId, std::shared_ptr<const std::vector<uint8_t>> voiceData) {
  if (SystemDefine::bPingIOS) return;
  try {
    StartCoroutine(LogicManager::SpeechManager()->getStrAccessToken(voiceId, std::move(voiceData)));
  } catch (const std::exception&) {
  }
}

void Main::PostGetVoiceRecogniton(const std::string& accessToken, const std::string& voiceId,
                                  std::shared_ptr<const std::vector<uint8_t>> voiceData) {
  if (SystemDefine::bPingIOS) return;
  try {
    StartCoroutine(LogicManager::SpeechManager()->getStrFromVoiceRecogniton(accessToken, voiceId, std::move(voiceData)));
  } catch (const std::exception&) {
  }
}

// Main::OnUpdateHandle and CheckSendFirstActive live in FrameHandler.cpp.

}  // namespace OvyraExtend
