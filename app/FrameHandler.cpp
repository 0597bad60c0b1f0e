// The global per-frame handler carried by "UpdateObject": the duties that belong to no
// manager (back key, first-activation retry, interface pools, shadow camera, orientation).
#include "actors/ActorMgr.h"
#include "platform/AndroidTool.h"
#include "framework/AppConst.h"
#include "framework/Facade.h"
#include "app/KeyMgr.h"
#include "app/Main.h"
#include "framework/ManagerName.h"
#include "ui/MsgBox.h"
#include "app/ScriptHooks.h"
#include "framework/SystemDefine.h"
#include "framework/ZubrSDKInterface.h"
#include "scene/ShadowCamera.h"
#include "ui/PanelFloatTip.h"
#include "ui/UIPools.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void KeyMgr::UpdateKey() {
  if (Input::GetKeyDown(KeyCode::Escape) && ScriptHooks::LuaLoadComplete())
    ScriptHooks::CallGlobal("LaunchKeyHandler", {Box(static_cast<int32_t>(kBackKey))});
}

void Main::CheckSendFirstActive(float now) {
  if (bFirstActiveState || now - nLastActiveTime <= 5.0f) return;
  nLastActiveTime = now;
  SendFirstActive();
}

namespace {

void CloseQuitBox() {
  if (auto* box = static_cast<MsgBox*>(Main::msgQuit.Get())) box->Discard();
  Main::msgQuit.Reset();
}

void OpenQuitBox() {
  // Made once: the box keeps copies, and the actions never change.
  static const MsgBox::Action confirm = [] {
    Application::Quit();
    CloseQuitBox();
  };
  static const MsgBox::Action cancel = [] { CloseQuitBox(); };
  Ref<MsgBox> box = MakeRef<MsgBox>();
  Main::msgQuit = box;
  box->Setup(AppConst::sTextQuitGameTitle, AppConst::sTextQuitGame, AppConst::sTextOK, AppConst::sTextCancel, confirm,
             cancel);
}

void PollOrientation(float now) {
  if (Main::nUpdateTime == 0) Main::nUpdateTime = now;
  if (now - Main::nUpdateTime <= 0.3f) return;
  Main::nUpdateTime = now;
  ScreenOrientation o = Screen::orientation();
  if (o == SystemDefine::curDeviceOrientation) return;
  SystemDefine::curDeviceOrientation = o;
  if (AndroidTool::fAndroidOrientationChange) AndroidTool::fAndroidOrientationChange(static_cast<int32_t>(o));
}

void BackKeyBeforeScripts() {
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  if (ScriptHooks::LuaLoadComplete()) return;  // KeyMgr has passed it on
  if (SystemDefine::usingSdk) {
    ZubrSDKInterface::Instance()->SDKExit();
    return;
  }
  if (Main::msgQuit) return;
  OpenQuitBox();
}

}  // namespace

OvyraEngine::Ref<Callables::UpdateHandle> Main::FrameHandle() {
  static const auto handle = OvyraEngine::MakeDelegate<Callables::UpdateHandle>(&Main::OnUpdateHandle);
  return handle;
}

void Main::OnUpdateHandle() {
  KeyMgr::UpdateKey();
  const float now = Time::time();
  if (Alive(main)) main->CheckSendFirstActive(now);
  HeadTitleControllerPool::instance().FrameUpdate(now);
  TalkControllerPool::instance().FrameUpdate(now);
  PanelFloatTipPool::noIcon().FrameUpdate(now);
  PanelFloatTipPool::withIcon().FrameUpdate(now);
  // Ended tips go back to their pools on the frame their time is up; a follow camera
  // advances them after it moved.
  if (ActorMgr::lateDrivers <= 0) CameraRelatedMgr::Instance().onUpdate(now);
  if (ShadowCamera* sc = ShadowCamera::instance(); Alive(sc)) sc->UpdateOnce();
  PollOrientation(now);
  BackKeyBeforeScripts();
}

}  // namespace OvyraExtend
