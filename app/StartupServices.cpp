#include "app/StartupServices.h"

#include "app/ViewLoader.h"
#include "app/managers/GameManager.h"
#include "app/managers/SoundManager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "resources/ResourceManager.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend::StartupServices {

using namespace OvyraEngine;

void Rig(int, const std::string&, int) {}

void CreateDebugger() { LuaInterface::LuaDebugger::Create(); }

void DestroyDebugger() { LuaInterface::LuaDebugger::Destroy(); }

void LoadLoadingBackground(GameManager* gm, const std::string& file, ViewLoader* view) {
  gm->StartLoadViewLoaderBg(file, [view](const Ref<Texture2D>& t) { view->SetLoadViewBg(t); });
}

void StartScripts(GameManager*) {}

void ResetPreDownload(GameManager*) {}

void StartResourceNotify(GameManager* gm, ViewLoader* view) {
  if (auto* rm = gm->get_ResManager()) rm->StartNotify(view);
}

void MainStart(GameManager*) {}

void InitRichText(GameManager*) {}

void InitSoundPrefabs(GameManager* gm) {
  if (auto* sound = gm->get_SoundManager()) sound->InitPrefabs();
}

void FinalInit() {}

}  // namespace OvyraExtend::StartupServices
