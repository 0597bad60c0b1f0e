/*
 * Carries a plot character from its script record to an actor that other events can reach by id.
 * OnFire reads the record and creates or looks up the actor, then OnUpdate polls until the body
 * model is there, takes its Animation and completes the record. A lookup that stays empty past its
 * time limit ends in GiveUp instead. The plot-made kind registers with the manager already in
 * OnFire, the world's monsters and NPCs only once their model exists, so a lookup by id can miss
 * them before that. Delete and show/hide work through that registration alone.
 */
#include "plot/PlotEventCharacterLoad.h"

#include <cmath>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventCharacterLoad, PlotCharacterLoadBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterLoadMonster, PlotEventCharacterLoad, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterLoadSceneNPC, PlotEventCharacterLoad, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterDelete, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterShowHide, PlotEventBase, "", kGameModule, kTypeNone)

namespace {

// Null unless the actor, its transform and a live game object are all there, so callers test one
// pointer instead of the chain.
GameObject* RootOf(CustomActor* a) { return a && a->TF && a->TF->gameObject() && a->TF->gameObject()->IsAlive() ? a->TF->gameObject() : nullptr; }

// The body counts as loaded once its model is there and is not the loading placeholder.
bool BodyLoaded(CustomActor* a, bool placeholderTest) {
  if (!a || !Alive(a->model)) return false;
  return !placeholderTest || a->model->name().find("ModelMonster0") == std::string::npos;
}

int32_t PlayingId(PlotManager* m) { return m ? m->GetPlayingId() : -1; }

}  // namespace

// ----- the base: local player or plot-only actor

void PlotEventCharacterLoad::GiveUp(const std::string& text, bool error) {
  // The latch keeps a second failure from completing the record and removing the event twice.
  if (m_given_up) return;
  m_given_up = true;
  if (error)
    Debug::LogError(text);
  else
    Debug::Log(text);
  event_data->Complete();
  PlotEventUtil::DestroySelf(this);
}

void PlotEventCharacterLoad::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  const int32_t model_id = event_data->GetParam<int32_t>("model_id");
  event_data->GetParam<int32_t>("show_id_body");
  event_data->GetParam<int32_t>("show_id_weapon");
  m_name = event_data->GetParam<std::string>("name");
  const float x = event_data->GetParam<float>("pos_x");
  const float y = event_data->GetParam<float>("pos_y");
  const float z = event_data->GetParam<float>("pos_z");
  const float rx = event_data->GetParam<float>("rot_x");
  const float ry = event_data->GetParam<float>("rot_y");
  const float rz = event_data->GetParam<float>("rot_z");
  event_data->GetParam<float>("scale");
  m_init_hide = event_data->GetParam<bool>("init_hide");
  m_start_time = Time::time();
  m_is_local = model_id < 0;
  const Vector3 dir = PlotEventUtil::EulerForward(rx, ry, rz);

  const bool created = model_id != -1;
  // The model id picks the source: -1 borrows the local player, 0 creates an actor from the
  // player's own configId, and a positive id is itself the config to create from.
  if (model_id == -1) {
    m_actor = Ref<CustomActor>(ActorMgr::localPlayer.Get());
  } else if (model_id == 0) {
    LocalPlayer* local = ActorMgr::localPlayer.Get();
    m_actor = PlotManager::CreateActor(local ? local->configId : 0, m_char_id);
    if (m_actor) m_actor->SetName(m_name);
    m_is_player_model = true;
  } else {
    m_actor = PlotManager::CreateActor(static_cast<uint16_t>(model_id), m_char_id);
    if (m_actor) m_actor->SetName(m_name);
  }

  if (created && m_actor) {
    // Three coordinates near zero mean no placement, and then the direction is not applied either.
    // A y near zero goes to the two-argument overload: (5, 0, 7) becomes SetPosition(5, 7), while
    // (5, 2, 7) keeps its height.
    const bool allZero = Util::AlmostEquals(x, 0) && Util::AlmostEquals(y, 0) && Util::AlmostEquals(z, 0);
    if (!allZero) {
      if (Util::AlmostEquals(y, 0))
        m_actor->SetPosition(x, z);
      else
        m_actor->SetPosition(Vector3(x, y, z));
      m_actor->SetDirection(dir, true);
    }
  }
  // A created actor starts hidden whatever init_hide says, since its body is still to load;
  // CheckSetVisible shows it later unless init_hide is set. The local player follows init_hide at
  // once.
  if (m_actor) m_actor->SetVisible(created ? false : !m_init_hide);

  // This happens even when no actor was created, so a character found by id can still return null
  // from GetActor.
  manager->SetChar(m_char_id, this);
  if (!ActorNeedUpdate()) {
    if (m_actor) m_anim = Ref<Animation>(m_actor->ActorAnimation());
    event_data->Complete();
  }
}

void PlotEventCharacterLoad::OnUpdate() {
  const float now = Time::time();
  if (m_actor) {
    // This event drives the actor it created, and goes on doing so after loading, which is why the
    // m_complete test comes further down.
    if (ActorNeedUpdate()) m_actor->OnUpdate(now);
  } else {
    if (now - m_start_time >= 2.0f)
      GiveUp(Format("{0} character load charid {1} fail", PlayingId(manager), m_char_id), false);
    return;
  }
  if (m_complete) return;
  if (!BodyLoaded(m_actor.Get(), true)) return;
  // Bit 20 (0x100000) is set in both kMaskNormal and kMaskActorsHidden of PlotEventCameraLoad. The
  // change waits for the body because its renderers do not exist earlier.
  PlotEventUtil::SetRenderersLayer(RootOf(m_actor.Get()), 20);
  m_anim = Ref<Animation>(m_actor->ActorAnimation());
  m_complete = true;
  event_data->Complete();
}

std::string PlotEventCharacterLoad::GetName() { return m_actor ? m_actor->actorName : std::string(); }

Vector3 PlotEventCharacterLoad::GetCamOffset(float angle) {
  // A zero vector means not computed yet. Once a result is stored, later calls get it back
  // whatever angle they pass; without an actor nothing is stored.
  if (m_cam_offset.x == 0 && m_cam_offset.y == 0 && m_cam_offset.z == 0) {
    if (!m_actor) return Vector3::zero();
    const float h = m_actor->GetOriBodyHeight();
    // Dividing by 360 halves the angle while turning it into radians: height 2 and angle 60 use
    // the tangent of 30 degrees and give about (0, 1.3, -1.21).
    m_cam_offset = Vector3(0, 0.65f * h, -(1 - 0.65f) * h / std::tan(angle * static_cast<float>(M_PI) / 360.0f));
  }
  return m_cam_offset;
}

void PlotEventCharacterLoad::Destroy() {
  if (!m_actor || m_actor.Get() == ActorMgr::localPlayer.Get()) return;
  // The local reference keeps the actor alive through both teardown calls, while the member is
  // already empty for anyone who asks this event for its actor.
  Ref<CustomActor> actor = std::move(m_actor);
  m_actor = nullptr;
  actor->OnDestroy();
  actor->DestroyGameObject();
}

GameObject* PlotEventCharacterLoad::GetModel() { return RootOf(m_actor.Get()); }

void PlotEventCharacterLoad::SetVisible(bool show) {
  if (m_actor && RootOf(m_actor.Get())) m_actor->SetVisible(show);
}

void PlotEventCharacterLoad::CheckSetVisible() {
  if (!m_init_hide && m_actor) m_actor->SetVisible(true);
}

// ----- monsters of the world

Monster* PlotEventCharacterLoadMonster::GetMonster() const {
  return m_monster_id > 0 ? ActorMgr::GetMonster(static_cast<uint16_t>(m_monster_id)) : nullptr;
}

void PlotEventCharacterLoadMonster::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  m_name = event_data->GetParam<std::string>("name");
  m_monster_id = event_data->GetParam<int32_t>("monster_id");
  m_pos = Vector3(event_data->GetParam<float>("pos_x"), 0, event_data->GetParam<float>("pos_z"));
  m_start_time = Time::time();
  // No lookup can ever find such an id; waiting would hold the load gate for good.
  if (m_monster_id <= 0) GiveUp(Format("{0} load charid {1} fail", PlayingId(manager), m_char_id), false);
}

void PlotEventCharacterLoadMonster::OnUpdate() {
  if (m_given_up) return;
  // The lookup is repeated on each update until the monster turns up or two seconds have passed
  // since OnFire.
  if (m_monster_id > 0 && !m_actor) {
    m_actor = Ref<CustomActor>(GetMonster());
    if (!m_actor && Time::time() - m_start_time >= 2.0f) {
      GiveUp(Format("{0} load charid {1} fail", PlayingId(manager), m_char_id), false);
      return;
    }
  }
  if (complete || !BodyLoaded(m_actor.Get(), true)) return;
  m_anim = m_actor->model->GetComponent<Animation>();
  // Registered before the record completes, so whatever waits for the completion can already find
  // the id.
  manager->SetChar(m_char_id, this);
  event_data->Complete();
  complete = true;
}

// ----- function NPCs of the world

CustomActor* PlotEventCharacterLoadSceneNPC::GetNPC() const {
  return m_npc_id > 0 ? ActorMgr::GetNpc(static_cast<uint32_t>(m_npc_id)) : nullptr;
}

void PlotEventCharacterLoadSceneNPC::Lookup() {
  m_actor = Ref<CustomActor>(GetNPC());
  if (!m_actor && Time::time() - m_start_time >= 3.0f) GiveUp(Format("NPC load failed. {0}", m_npc_id), true);
}

void PlotEventCharacterLoadSceneNPC::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  m_npc_id = event_data->GetParam<int32_t>("npc_id");
  m_start_time = Time::time();
  if (m_npc_id > 0)
    Lookup();
  else
    GiveUp(Format("NPC load failed. {0}", m_npc_id), true);
}

void PlotEventCharacterLoadSceneNPC::OnUpdate() {
  if (m_given_up) return;
  if (m_npc_id > 0 && !m_actor) {
    Lookup();
    // Lookup may just have given up and removed this event.
    if (m_given_up) return;
  }
  if (complete || !m_actor || !Alive(m_actor->model)) return;
  m_anim = m_actor->model->GetComponent<Animation>();
  if (GameObject* root = RootOf(m_actor.Get())) m_name = root->name();
  m_char_height = m_actor->GetBodyHeight();
  manager->SetChar(m_char_id, this);
  // Taken before the record completes, so it is the place the NPC had before later plot events
  // move it.
  m_old_pos = m_actor->GetPositon();
  event_data->Complete();
  complete = true;
}

void PlotEventCharacterLoadSceneNPC::OnRelease() {
  // Until complete is set, m_old_pos holds no recorded place to return to.
  if (!m_actor || !complete) return;
  m_actor->SetPosition(m_old_pos);
  if (auto* npc = dynamic_cast<NPC*>(m_actor.Get())) npc->FaceBack();
}

// The table row's name is not kept on the actor here; its display name is that name.
std::string PlotEventCharacterLoadSceneNPC::GetName() { return m_actor ? m_actor->actorName : std::string(); }

// ----- by id

void PlotEventCharacterDelete::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  // Destroy is empty for world monsters and NPCs and spares the local player, so for those only
  // the registration goes.
  if (PlotCharacterLoadBase* c = manager->GetChar(id)) {
    c->Destroy();
    manager->RemoveChar(id);
  }
  PlotEventUtil::DestroySelf(this);
}

void PlotEventCharacterShowHide::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  const bool show = event_data->GetParam<bool>("show");
  if (PlotCharacterLoadBase* c = manager->GetChar(id)) c->SetVisible(show);
  PlotEventUtil::DestroySelf(this);
}

}  // namespace OvyraExtend
