/*
 * Carries out the separate steps of start-up by passing each on to the manager or static service
 * that does the work. The functions keep no state here, so their order is the caller's to keep.
 * Steps that need a sub-manager fetch it from the GameManager and do no work when it is null.
 * StartScripts installs a process-wide finish hook and MainStart removes it, so MainStart belongs
 * after the script load has reported back.
 */
#include "app/StartupServices.h"

#include "actors/ActorMgr.h"
#include "framework/Facade.h"
#include "app/Main.h"
#include "framework/ManagerName.h"
#include "app/ViewLoader.h"
#include "fx/UIParticle.h"
#include "app/LuaManager.h"
#include "ui/FadeComponent.h"
#include "ui/richtext/QenRichText.h"
#include "app/GameManager.h"
#include "fx/SoundManager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "resources/ResourceManager.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend::StartupServices {

using namespace OvyraEngine;

void Rig(RbiType mark, const std::string& value, RbiState state) {
  if (Alive(Main::main)) Main::main->Rig(static_cast<int>(mark), value, static_cast<int>(state), 0);
}

void CreateDebugger() { LuaInterface::LuaDebugger::Create(); }

void DestroyDebugger() { LuaInterface::LuaDebugger::Destroy(); }

void LoadLoadingBackground(GameManager* gm, const std::string& file, ViewLoader* view) {
  // The callback holds view as a raw pointer, so the view has to live until the background load
  // has ended.
  gm->StartLoadViewLoaderBg(file, [view](const Ref<Texture2D>& t) { view->SetLoadViewBg(t); });
}

void StartScripts(GameManager* gm) {
  LuaManager* lua = gm->get_LuaManager();
  if (!lua) {
    Debug::LogError("Start load data: no script manager; the scripts cannot start");
    return;
  }
  // Found again when called: a process-wide hook must not keep the manager alive.
  LuaManager::onThreadFinish = [] {
    if (auto g = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game); Alive(g)) g->OnThreadFinish();
  };
  // Runs after the hook is set, so that even a load that finishes at once is reported.
  lua->InitStart();
}

void ResetPreDownload(GameManager* gm) {
  if (auto* rm = gm->get_ResManager()) rm->Reset();
}

void StartResourceNotify(GameManager* gm, ViewLoader* view) {
  if (auto* rm = gm->get_ResManager()) {
    rm->SetStartLoad(true);
    rm->StartNotify(view);
  }
}

void MainStart(GameManager* gm) {
  // From here a finish signal no longer reaches the GameManager, until StartScripts sets the hook
  // again.
  LuaManager::onThreadFinish = nullptr;
  if (LuaManager* lua = gm->get_LuaManager()) lua->OnMainStart();
}

void InitRichText() {
  QenRichText::Init();
  QenRichText::editorMode = false;
  // The manager is looked up on each request, and a request made when it is gone yields null.
  QenRichText::assetDelegate = MakeDelegate<Callables::AssetDelegate>([](std::string path, const Type* type) -> Ref<EngineObject> {
    auto g = AppFacade::Instance()->GetManager<GameManager>(ManagerName::Game);
    return Alive(g) ? g->AssetDelegate(path, type) : nullptr;
  });
}

void InitSoundPrefabs(GameManager* gm) {
  if (auto* sound = gm->get_SoundManager()) sound->InitPrefabs();
}

void FinalInit() {
  Ref<Camera> uiCamera;
  if (auto go = GameObject::Find("UICamera")) uiCamera = go->GetComponent<Camera>();
  UIParticle::SetUICamera(uiCamera.Get());
  ActorMgr::Init();
  FadeComponent::PreInit();
}

}  // namespace OvyraExtend::StartupServices
