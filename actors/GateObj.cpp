/*
 * Sets up a scene gate from its table row and reports the local player's entering and leaving to
 * the scripts. Init wires the sensor's callbacks to OnEnter and OnLeave; an entry is held back
 * while the gate is being moved or shortly after a scene load.
 */
#include "actors/GateObj.h"

#include "actors/GateData.h"
#include "actors/SensorComponent.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/SceneSwitcher.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Makes particles follow the scale of their parents, inactive children included, so the effects
// match the gate's own scale.
void ScaleWithHierarchy(GameObject* root) {
  if (!Alive(root)) return;
  for (auto& p : root->GetComponentsInChildren<ParticleSystem>(true))
    p->scalingMode = ParticleSystem::ScalingMode::Hierarchy;
}
}  // namespace

bool GateObj::Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType) {
  info = DataManager::gateDataProvider ? DataManager::gateDataProvider->GetGateInfo(configId) : nullptr;
  if (!info) {
    Debug::LogError(Format("GateObj.Init: gate {0} has no row", configId));
    return false;
  }
  if (!SceneObj::Init(actorType, globalId, configId, configType)) return false;
  sceneObjType = SceneObjType::eGate;
  setModelId(info->nModelId, false);
  ShowHp(false);
  SetHeaderName(info->sName, std::string(), std::string());
  // The table holds thousandths: 1500 gives a scale of 1.5.
  float s = static_cast<float>(info->nScale) / 1000.0f;
  TF->SetLocalScale(Vector3(s, s, s));
  ScaleWithHierarchy(gameObject.Get());
  sensorComponent = gameObject->AddComponent<SensorComponent>();
  // A range of 0.1 or less counts as unset and falls back to 2.5.
  sensorComponent->SetSensorInfo(this, info->nScope > 0.1f ? info->nScope : GATE_CHECK_DISTANCE);
  sensorComponent->SetCheckOption(SensorComponent::CheckOption::eLocalPlayer);
  sensorComponent->OnActorEnter = [this](CustomActor* a) { OnEnter(a); };
  sensorComponent->OnActorLeave = [this](CustomActor* a) { OnLeave(a); };
  if (info->bVisibleTask) {
    Ref<Object> r = Util::PCallMethod("", "GetGateVisible", Util::ScriptArgs{Box(configId)});
    auto* b = dynamic_cast<Boxed<bool>*>(r.Get());
    if (b) {
      SetVisible(b->value);
    } else {
      // Without a clear answer the gate stays where the player can see and use it.
      Debug::LogError(Format("GateObj.Init: GetGateVisible({0}) gave no boolean; the gate stays visible", configId));
    }
  }
  return true;
}

void GateObj::onModelLoaded(GameObject* new_model, int32_t id) {
  SceneObj::onModelLoaded(new_model, id);
  // Init could only reach what was there at the time; a model arriving later needs the same
  // particle mode.
  ScaleWithHierarchy(new_model);
}

void GateObj::SetPosition(Vector3 p) {
  // The sensor is updated at once while stopHit is on, so a gate moved onto the player takes note
  // of the player without announcing an entry.
  stopHit = true;
  SceneObj::SetPosition(p);
  if (sensorComponent) sensorComponent->ManaulUpdate();
  stopHit = false;
}

void GateObj::OnEnter(CustomActor*) {
  if (stopHit) return;
  float loaded = sceneLoadedTime ? sceneLoadedTime() : SceneSwitcher::SceneLoadedTime();
  if (Time::time() - loaded < kEnterQuietSeconds) return;
  Util::PCallMethod("", "PlayerEnterGate", Util::ScriptArgs{Box(globalId()), Box(configId)});
}

// Neither stopHit nor the quiet time holds this back, so a leave can arrive without an enter
// before it.
void GateObj::OnLeave(CustomActor*) { Util::PCallMethod("", "PlayerLeaveGate", Util::ScriptArgs{Box(globalId())}); }

}  // namespace OvyraExtend
