// The UI templates the client builds its screens from, of any text: the first byte picks
// the battle panel (the HUD with its target head and sprite numbers), the message box or
// the arena head, the rest is the template. Whatever parses is built, driven through a few
// frames and the calls that fill it, and taken down again without a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "actors/ActorMgr.h"
#include "control/ActorController.h"
#include "control/ArenaTopHead.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/bundle/Template.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "net/LogicManager.h"
#include "ui/MsgBox.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

Ref<Template> g_panel;

void Stage() {
  Engine::Reset();
  ActorMgr::ResetAll();
  LogicManager::_canvas.Reset();
  LogicManager::_uiCamera.Reset();
  Ref<GameObject> canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>()->SetSizeDelta(Vector2(1280, 720));
  canvas->AddComponent<Canvas>();
  GameObject::Create("UICamera")->AddComponent<Camera>()->orthographic = true;
}

void Hud() {
  ActorMgr::localPlayerId = 1;
  Ref<LocalPlayer> me = MakeRef<LocalPlayer>();
  if (!me->Init(ActorType::ePlayer, 1, 1, 0)) return;
  ActorMgr::localPlayer = me;
  if (ActorController* hud = me->GetActorController()) {
    hud->SetHp(50, 100);
    hud->SetHuDun(1, 0);
    hud->SetTargetHp(10, 0);
    hud->SetTargetInfo(2, ActorType::eMonster, "target", 3, "", "", 1, 7);
    for (int i = 0; i < 3; ++i) Engine::Frame(0.05f);
    hud->ClearTargetInfo(true);
  }
  me->Dispose();
  ActorMgr::localPlayer = nullptr;
}

void Box() {
  MsgBox box;
  box.Setup("title", "text", "ok", "cancel", [] {}, [] {});
  if (auto* ok = box.okButton()) ok->onClick.Invoke();
  Engine::Frame(0.05f);
  box.Discard();
}

void Arena(const Ref<Template>& tpl) {
  Ref<GameObject> go = tpl->Instantiate();
  if (!go) return;
  auto head = MakeRef<ArenaTopHead>();
  head->Init(go.Get(), 1);
  Engine::Frame(0.05f);
  EngineObject::Destroy(go.Get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Debug::SetEcho(false);
    RegisterUITemplateComponents();
    ActorController::getPrefabObject = [](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      if (bundle != "UI/Builds/Common" || name != "BattlePanel" || !g_panel) return nullptr;
      return g_panel->Instantiate();
    };
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int kind = data[0] % 3;
  Stage();
  if (kind == 1) {
    // The message box reads its template as the built-in text asset.
    Resources::Register("MsgBox", MakeRef<TextAsset>("MsgBox", text));
    Box();
  } else {
    Ref<Template> tpl;
    try {
      tpl = Template::Parse(kind == 0 ? "BattlePanel" : "ArenaTopHead", text);
    } catch (const Exception&) {
      tpl = nullptr;
    }
    if (tpl && kind == 0) {
      g_panel = tpl;
      Hud();
      g_panel = nullptr;
    } else if (tpl) {
      Arena(tpl);
    }
  }
  Engine::Reset();
  ActorMgr::ResetAll();
  return 0;
}
