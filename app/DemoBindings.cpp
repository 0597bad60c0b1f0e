#include "app/DemoBindings.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "actors/ActorMgr.h"
#include "actors/BattleModule.h"
#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "skills/SkillModule.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "engine/Material.h"
#include "engine/Transform.h"
#include "scene/ShadowUISceneCamera.h"
#include "script_bridge/BindKit.h"

namespace OvyraExtend {

namespace {

using namespace OvyraEngine;

// The UI stage the crowd battle plays on: "UISceneRoot" with its "Main Camera", made once.
Ref<GameObject> MakeUISceneRoot() {
  if (Ref<GameObject> root = GameObject::Find("UISceneRoot"); Alive(root)) return root;
  Ref<GameObject> root = GameObject::Create("UISceneRoot");
  Ref<GameObject> cam = GameObject::Create("Main Camera");
  cam->transform()->SetParent(root->transform(), false);
  cam->AddComponent<Camera>();
  return root;
}

bool ActorAlive(uint32_t id) {
  CustomActor* a = ActorMgr::GetActor(id);
  return a && !a->IsDead();
}

// The local player's normal attack on an actor, facing it; false while either is missing.
bool NormalAttack(uint32_t target, uint8_t combo) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  CustomActor* t = ActorMgr::GetActor(target);
  if (!me || !t || t->IsDead()) return false;
  Vector2 from = me->GetPlanePositon(), to = t->GetPlanePositon();
  float dx = to.x - from.x, dz = to.y - from.y;
  const float len = std::sqrt(dx * dx + dz * dz);
  if (len > 1e-4f) {
    dx /= len;
    dz /= len;
  } else {
    dx = 0;
    dz = 1;
  }
  BattleModule::SendNormalAttack(dx, dz, combo, target);
  return true;
}

// The local player's cast of a skill from its first slot, as a press of that slot's button.
bool CastSkill(uint32_t skill, uint32_t level) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  SkillModule* m = me ? me->skillModule() : nullptr;
  if (!m) return false;
  m->updateCastedSkill(1, skill, level, true);
  return m->StartSkillHit(1);
}

// The UI stage's shadow camera, set up once under "UISceneRoot"; what it was set up with.
std::string SetUpStageShadow() {
  Ref<GameObject> root = MakeUISceneRoot();
  Ref<ShadowUISceneCamera> shadow;
  if (Ref<GameObject> old = GameObject::Find("UISceneRoot/ShadowCamera"); Alive(old)) {
    shadow = old->GetComponent<ShadowUISceneCamera>();
  } else {
    Ref<GameObject> go = GameObject::Create("ShadowCamera");
    go->transform()->SetParent(root->transform(), false);
    shadow = go->AddComponent<ShadowUISceneCamera>();
    shadow->SceneRoot = Ref<Transform>(root->transform());
    shadow->OnInitDone();
  }
  Camera* cam = shadow ? shadow->camera() : nullptr;
  RenderTexture* rt = shadow ? shadow->rt() : nullptr;
  if (!cam || !rt) return "no shadow camera";
  return fmt::format("{} camera, depth {}, culling mask {:#x}, target {} x {}, strength {:.2f}, {} receiver groups, "
                     "SHADOW_ON {}",
                     cam->orthographic ? "orthographic" : "perspective", cam->depth, cam->cullingMask, rt->width(),
                     rt->height(), shadow->mShadowStrength, shadow->shadowMats().size(),
                     Shader::IsKeywordEnabled("SHADOW_ON") ? "on" : "off");
}

template <auto Fn>
int Raising(lua_State* L) {
  return static_cast<int>(Korvalith::Kit::detail::StaticAs<Fn, Korvalith::Kit::Form::Raising>(L));
}

}  // namespace

void ExportDemoStage(lua_State* L) {
  lua_newtable(L);
  lua_pushcfunction(L, &Raising<&MakeUISceneRoot>);
  lua_setfield(L, -2, "MakeUISceneRoot");
  lua_pushcfunction(L, &Raising<&ActorAlive>);
  lua_setfield(L, -2, "ActorAlive");
  lua_pushcfunction(L, &Raising<&NormalAttack>);
  lua_setfield(L, -2, "NormalAttack");
  lua_pushcfunction(L, &Raising<&CastSkill>);
  lua_setfield(L, -2, "CastSkill");
  lua_pushcfunction(L, &Raising<&SetUpStageShadow>);
  lua_setfield(L, -2, "SetUpStageShadow");
  lua_setglobal(L, "DemoStage");
}

}  // namespace OvyraExtend
