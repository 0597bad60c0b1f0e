/*
 * Moves, turns and animates the characters that the load events registered. OnFire resolves the
 * character by id and starts the motion; where an end is awaited, an arrival callback or a poll in
 * OnUpdate leads to End, which a latch lets run only once. Events that block also pause the plot's
 * time and have to resume it when they end. On release, the moves and turns put the actor straight
 * into its target state, so the result does not depend on the motion having finished. The real
 * variants go through the remote calls, except for actors that exist only in the plot.
 */
#include "plot/PlotEventCharacterMotion.h"

#include <cmath>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/LogicManager.h"
#include "plot/PlotEventCharacterLoad.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using PlotEventUtil::DestroySelf;
using ActionType = CustomActor::ActionType;

OVYRA_TYPE_IMPL(PlotEventCharacterMove, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterMoveReal, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterSetPositionReal, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterRotate, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterFaceToTarget, PlotEventBase, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(PlotEventCharacterAnimate, PlotEventBase, "", kGameModule, kTypeNone)

namespace {

PlotEventCharacterLoad* CharOf(PlotManager* m, int32_t id) {
  // Null for a missing manager, an unknown id, or a registered character that is not a
  // PlotEventCharacterLoad; callers treat all three as having no actor.
  return m ? dynamic_cast<PlotEventCharacterLoad*>(m->GetChar(id)) : nullptr;
}

// A reference held by an event can outlast the actor's game object, so a null test alone is not
// enough when an event ends or is released.
bool HasRoot(CustomActor* a) { return a && a->TF && a->TF->gameObject() && a->TF->gameObject()->IsAlive(); }

LocalPlayer* AsLocal(CustomActor* a) {
  // Identity decides, not type: only the very object held in localPlayer passes, which is what
  // makes the static_cast valid.
  return a && a == ActorMgr::localPlayer.Get() ? static_cast<LocalPlayer*>(a) : nullptr;
}

// Every walk a plot starts for the local player.
bool StartPath(LocalPlayer* lp, float x, float z, std::function<void()> arrived) {
  // False means the walk was not accepted, and each caller then ends its event itself instead of
  // waiting for the callback.
  return lp->PathTo(LogicManager::sceneId, x, z, 0, std::move(arrived), true, false, false, false, false, 0,
                    LocalPlayer::PathReasonValue::eCommon) == LocalPlayer::PathToResult::eSucess;
}

float Horizontal(Vector3 a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

// The end of an event that may hold the plot's time: once only, the event goes, its data
// completes, and the time runs on where the event paused it (only a blocking one does).
void EndHolding(PlotEventBase* e, bool& ended, bool& paused, bool resume) {
  if (ended) return;
  ended = true;
  DestroySelf(e);
  e->event_data->Complete();
  // The calls that pass false for resume all come before PauseTime, so they have nothing to undo.
  // Clearing the flag ties one resume to one pause.
  if (resume && paused) {
    paused = false;
    e->manager->ResumeTime();
  }
}

// A character made for the plot alone: the server knows nothing of it.
bool PlotOnly(PlotEventCharacterLoad* c, CustomActor* a) { return !c->IsNPC() && !c->IsMonster() && !AsLocal(a); }

}  // namespace

// ----- plain move

void PlotEventCharacterMove::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  m_target_pos = Vector3(event_data->GetParam<float>("pos_x"), event_data->GetParam<float>("pos_y"),
                         event_data->GetParam<float>("pos_z"));
  m_time = event_data->GetParam<float>("time");
  m_auto_rot = event_data->GetParam<bool>("auto_rot");
  m_action_name = event_data->GetParam<std::string>("action_name");
  m_start_time = event_data->GetTime();
  m_character = Ref<PlotEventCharacterLoad>(CharOf(manager, id));
  CustomActor* actor = m_character ? m_character->GetActor() : nullptr;
  if (!actor) {
    End();
    return;
  }
  const float x = m_target_pos.x, z = m_target_pos.z;
  // No time to walk in: the speed would be infinite, so the walker is simply there.
  if (!(m_time > 0)) {
    // A walk already under way would otherwise carry the player away from the spot set next.
    if (LocalPlayer* lp = AsLocal(actor)) lp->StopPathing();
    actor->SetPosition(x, z);
    End();
    return;
  }
  // Measured before the walk starts, because it sets the pace: from (0, 0) to (3, 4) is 5 units,
  // and a time of 2 gives speed 2.5. It is the straight line, so a path with bends takes longer
  // than the given time.
  const float d = Horizontal(actor->GetPositon(), x, z);
  if (LocalPlayer* lp = AsLocal(actor)) {
    // The captured reference keeps the event object valid for a late callback; Alive then tells
    // whether the event itself still exists.
    Ref<PlotEventCharacterMove> self(this);
    if (!StartPath(lp, x, z, [self] {
          if (Alive(self)) self->End();
        })) {
      End();
      return;
    }
    // If the callback ran before StartPath returned, End is already behind us and would not
    // restore a speed changed now.
    if (m_ended) return;
    // Saved before the change. Zero stays the mark for a speed that was never taken over, which
    // End and OnRelease both test.
    m_oldspeed = actor->Speed();
    actor->Speed(d / m_time);
    PlayRun(actor);
    return;
  }
  actor->StartRemoteMove(x, z, Player::MoveAcceleratorTime, true);
  // No walk came of the request, so the event ends before the speed is touched.
  if (!actor->IsPathing()) {
    End();
    return;
  }
  m_oldspeed = actor->Speed();
  actor->Speed(d / m_time);
  PlayRun(actor);
}

void PlotEventCharacterMove::PlayRun(CustomActor* actor) {
  // Stays -1 for any name but these three, which leaves the actor's action as the move set it.
  int32_t param = -1;
  if (m_action_name == "Run") param = 0;
  else if (m_action_name == "FightRun") param = 1;
  else if (m_action_name == "Walk") param = 3;
  if (param >= 0) actor->SetAction(ActionType::Run, param, 0, CustomActor::s_CrossTime, true, false);
}

void PlotEventCharacterMove::End() {
  if (m_ended) return;
  m_ended = true;
  CustomActor* actor = m_character ? m_character->GetActor() : nullptr;
  if (HasRoot(actor) && m_oldspeed != 0) actor->Speed(m_oldspeed);
  DestroySelf(this);
}

void PlotEventCharacterMove::OnRelease() {
  CustomActor* actor = m_character ? m_character->GetActor() : nullptr;
  if (!HasRoot(actor)) return;
  if (m_oldspeed != 0) actor->Speed(m_oldspeed);
  // Runs even when the walk is unfinished, so a release halfway still leaves the character at the
  // target.
  actor->SetPosition(m_target_pos.x, m_target_pos.z);
}

// ----- real move

void PlotEventCharacterMoveReal::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  m_pos_x = event_data->GetParam<float>("pos_x");
  m_pos_z = event_data->GetParam<float>("pos_z");
  m_block_event = event_data->GetParam<bool>("block_event");
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  if (!actor) {
    End(false);
    return;
  }
  if (m_block_event) {
    // The pause comes before the walk starts, because a refused path or an early arrival calls
    // End(true), which resumes only what m_paused records.
    manager->PauseTime();
    m_paused = true;
  }
  if (LocalPlayer* lp = AsLocal(actor)) {
    Ref<PlotEventCharacterMoveReal> self(this);
    if (!StartPath(lp, m_pos_x, m_pos_z, [self] {
          if (Alive(self) && !self->m_destroyed) self->End(true);
        }))
      End(true);
    return;
  }
  // Asking the server to move an actor it does not know would name some other actor's id.
  if (PlotOnly(c, actor)) {
    actor->SetPosition(m_pos_x, m_pos_z);
    End(true);
    return;
  }
  // True leaves the event waiting for OnUpdate to see the arrival; false ends it on the next line
  // and releases any pause.
  m_remote_move = actor->RemoteMove(m_pos_x, m_pos_z, Player::MoveAcceleratorTime, true);
  if (!m_remote_move) End(true);
}

void PlotEventCharacterMoveReal::OnUpdate() {
  if (m_ended || !m_remote_move) return;
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  if (!c) return;
  CustomActor* actor = nullptr;
  // The world's actor is looked up afresh by its table id, so the position tested is that of the
  // actor the world holds now. Other kinds of character have nothing to poll here.
  if (auto* npc = dynamic_cast<PlotEventCharacterLoadSceneNPC*>(c))
    actor = npc->GetNPC();
  else if (auto* mon = dynamic_cast<PlotEventCharacterLoadMonster*>(c))
    actor = mon->GetMonster();
  else
    return;
  if (!actor) return;
  const Vector3 p = actor->GetPositon();
  // Arrival is a square, not a circle: for a target of (10, 10), an actor at (10.9, 9.1) has
  // arrived although it is about 1.27 away, while (11.2, 10) has not.
  if (std::fabs(p.x - m_pos_x) <= 1.0f && std::fabs(p.z - m_pos_z) <= 1.0f) End(true);
}

void PlotEventCharacterMoveReal::End(bool resume) { EndHolding(this, m_ended, m_paused, resume); }

void PlotEventCharacterMoveReal::OnRelease() {
  // Set before StopPathing, so an arrival callback that comes during or after the release no
  // longer ends the event.
  m_destroyed = true;
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  if (!HasRoot(actor)) return;
  if (LocalPlayer* lp = AsLocal(actor)) lp->StopPathing();
  // The same split as in OnFire: a plot-only actor is placed locally, any other through the remote
  // call.
  if (PlotOnly(c, actor))
    actor->SetPosition(m_pos_x, m_pos_z);
  else
    actor->SetRemotePos(m_pos_x, m_pos_z);
}

// ----- real position set

void PlotEventCharacterSetPositionReal::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  const float x = event_data->GetParam<float>("pos_x");
  const float z = event_data->GetParam<float>("pos_z");
  PlotEventCharacterLoad* c = CharOf(manager, id);
  if (CustomActor* actor = c ? c->GetActor() : nullptr) {
    // The walk is stopped first, or its path would go on from the new place towards the old goal.
    if (LocalPlayer* lp = AsLocal(actor)) lp->StopPathing();
    if (PlotOnly(c, actor))
      actor->SetPosition(x, z);
    else
      actor->SetRemotePos(x, z);
  }
  DestroySelf(this);
}

// ----- turn

void PlotEventCharacterRotate::OnFire() {
  const int32_t id = event_data->GetParam<int32_t>("char_id");
  m_target_rot = Quaternion::Euler(event_data->GetParam<float>("rot_x"), event_data->GetParam<float>("rot_y"),
                                   event_data->GetParam<float>("rot_z"));
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  m_character = Ref<PlotEventCharacterLoad>(CharOf(manager, id));
  CustomActor* actor = m_character ? m_character->GetActor() : nullptr;
  if (!actor) {
    DestroySelf(this);
    return;
  }
  // Actors take a direction, not a rotation: turning the forward vector keeps the heading and the
  // pitch and drops any roll around it.
  const Vector3 dir = m_target_rot * Vector3::forward();
  if (LocalPlayer* lp = AsLocal(actor))
    lp->SetRemoteDirection(dir, false);
  else
    actor->SetDirection(dir, false);
}

void PlotEventCharacterRotate::OnRelease() {
  CustomActor* actor = m_character ? m_character->GetActor() : nullptr;
  // OnFire passes false to let the actor turn; here true sets the final direction whatever state
  // that turn is in.
  if (HasRoot(actor)) actor->SetDirection(m_target_rot * Vector3::forward(), true);
}

// ----- face a character

void PlotEventCharacterFaceToTarget::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  const int32_t target = event_data->GetParam<int32_t>("char_id_target");
  m_block_event = event_data->GetParam<bool>("block_event");
  m_start_time = manager->GetTime();
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  PlotEventCharacterLoad* t = CharOf(manager, target);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  CustomActor* other = t ? t->GetActor() : nullptr;
  if (!actor || !other) {
    End(false);
    return;
  }
  Vector3 dir = other->GetPositon() - actor->GetPositon();
  // Height is left out, so the actor turns on the ground plane only: from (1, 0, 1) to a target at
  // (4, 3, 5) the direction is (3, 0, 4).
  dir.y = 0;
  // Two characters on the same spot give no direction to face. m_target_dir then stays zero, which
  // tells OnUpdate and OnRelease that no turn was started.
  if (!(dir.sqrMagnitude() > 0)) {
    End(false);
    return;
  }
  m_target_dir = dir;
  actor->SetDirection(dir, false);
  // The pause comes last because the early exits above end with resume false and would leave the
  // time standing still.
  if (m_block_event) {
    manager->PauseTime();
    m_paused = true;
  }
}

void PlotEventCharacterFaceToTarget::OnUpdate() {
  if (m_ended || m_target_dir == Vector3::zero()) return;
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  // A character whose game object is gone counts as finished too; otherwise a blocking event would
  // hold the plot's time with nothing left to wait for.
  if (!HasRoot(actor) || !actor->IsRotating()) End(true);
}

void PlotEventCharacterFaceToTarget::End(bool resume) { EndHolding(this, m_ended, m_paused, resume); }

void PlotEventCharacterFaceToTarget::OnRelease() {
  if (m_target_dir == Vector3::zero()) return;
  // Looked up again by id, since the character may have been deleted after the turn began.
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  if (HasRoot(actor)) actor->SetDirection(m_target_dir, true);
}

// ----- animation

AnimationState* PlotEventCharacterAnimate::Play(Animation* anim, float fade, float speed, bool loop,
                                                const std::vector<std::string>& names) {
  if (!anim) return nullptr;
  // The names are tried in order and the first one the animation knows is played from its
  // beginning; null means none was found. Without loop the state's wrap mode is left as it was.
  for (const std::string& n : names) {
    AnimationState* s = anim->State(n);
    if (!s) continue;
    s->time = 0;
    s->speed = speed;
    if (loop) s->wrapMode = WrapMode::Loop;
    if (fade > 0)
      anim->CrossFade(n, fade);
    else
      anim->Play(n);
    return s;
  }
  return nullptr;
}

void PlotEventCharacterAnimate::OnFire() {
  m_char_id = event_data->GetParam<int32_t>("char_id");
  m_clip_name = event_data->GetParam<std::string>("clip_name");
  m_speed = event_data->GetParam<float>("speed");
  m_loop = event_data->GetParam<bool>("loop");
  m_fade_time = event_data->GetParam<bool>("is_fade") ? PlotFadeTime : 0;
  sBone = event_data->GetParam<std::string>("sBone");
  sPartPath = event_data->GetParam<std::string>("sPartPath");
  // The clip lasts its length over the speed; a missing or zero speed plays it as authored.
  if (!(m_speed > 0)) m_speed = 1;

  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  if (!actor) {
    if (m_loop) End();
    return;
  }
  const std::string& n = m_clip_name;
  // Stays true for what the actor can play by itself. It turns false only for a clip that must be
  // loaded, where the event has to live on until the load calls back.
  bool standard = true;
  if (n == "Idle") StartAction(actor, ActionType::Idle, 0);
  else if (n == "FightIdle") StartAction(actor, ActionType::Idle, 1);
  else if (n == "Die") StartAction(actor, ActionType::Die, 0);
  else if (n == "HurtBack") StartAction(actor, ActionType::HurtBack, 0);
  else if (n == "Hurt") StartAction(actor, ActionType::Hurt, 0);
  else if (n == "Jump") StartAction(actor, ActionType::Jump, 0);
  else if (n == "SitDown") {
    if (LocalPlayer* lp = AsLocal(actor)) lp->Sitdown();
  } else if (n.rfind("Attack", 0) == 0) {
    // The text after the six letters of Attack is the parameter: Attack3 starts attack 3. A rest
    // that is not a number starts nothing.
    if (auto k = PlotEventUtil::ParseInt(std::string_view(n).substr(6))) StartAction(actor, ActionType::Attack, *k);
  } else if (actor->HasAction(n)) {
    StartSpec(actor, n);
  } else if (c->IsLocal() || c->IsPlayerModel()) {
    standard = false;
    LoadClip(actor);
  } else {
    Debug::LogError(Format("play action error {0} {1}", m_char_id, n));
    End();
    return;
  }
  // SetAction has been given its own duration, so a single run needs the event no longer. A
  // looping one keeps it until the release returns the actor to Idle.
  if (standard && !m_loop) End();
}

bool PlotEventCharacterAnimate::StartAction(CustomActor* actor, ActionType type, int32_t param) {
  if (!HasRoot(actor)) return false;
  // The speed becomes a duration: a 3 second action at speed 1.5 is asked to last 2 seconds. An
  // action without a length is refused, and m_actor then stays unset, so OnUpdate has nothing to
  // watch.
  const float len = actor->GetActionTime(actor->GetActionName(type, param));
  if (!(len > 0)) return false;
  m_actionId = static_cast<int32_t>(type);
  m_actor = Ref<CustomActor>(actor);
  actor->SetAction(type, param, len / m_speed, m_fade_time, m_loop, false);
  return true;
}

bool PlotEventCharacterAnimate::StartSpec(CustomActor* actor, const std::string& clip) {
  // Keeps the clip running while the actor's renderers are out of view; OnRelease sets the culling
  // back to BasedOnRenderers.
  actor->SetAnimationCullingType(AnimationCullingType::AlwaysAnimate);
  const float len = actor->GetActionTime(clip);
  if (!(len > 0)) return false;
  m_actionId = static_cast<int32_t>(ActionType::Spec);
  m_actor = Ref<CustomActor>(actor);
  actor->SetAction(ActionType::Spec, clip, len / m_speed, m_fade_time, m_loop, false, 0);
  return true;
}

void PlotEventCharacterAnimate::LoadClip(CustomActor* actor) {
  LocalPlayer* local = ActorMgr::localPlayer.Get();
  // The local player's configId chooses the folder, also for a plot actor of model id 0, which was
  // created from that same configId. Value 3 takes the nv folder; any other value, or no local
  // player, takes nan.
  const std::string bundle = local && local->configId == 3 ? "Props/Art/Character/Role/Animation/nv/juqing"
                                                           : "Props/Art/Character/Role/Animation/nan/juqing";
  // Loaded clips are added and removed through Player, so an actor of another class cannot take
  // one.
  auto* player = dynamic_cast<Player*>(actor);
  if (!player) {
    Debug::LogError(Format("play action error {0} {1}", m_char_id, m_clip_name));
    End();
    return;
  }
  if (!sPartPath.empty()) {
    // The part path names an asset the plot file chose: a path that could leave the package
    // plays nothing.
    if (!PlotEventUtil::IsSafeAssetName(sPartPath, "part model")) {
      End();
      return;
    }
    Ref<PlotEventCharacterAnimate> self(this);
    player->PlayActorPartAction(sPartPath, sBone, bundle, m_clip_name, 0, m_fade_time, m_loop, [self] {
      if (Alive(self) && !self->m_ended) self->m_removeAnima = true;
    });
    return;
  }
  Ref<PlotEventCharacterAnimate> self(this);
  // The callback uses the raw player pointer, which stays valid only because this reference is
  // captured beside it.
  Ref<CustomActor> keep(actor);
  PlotEventUtil::LoadAsset(
      manager, bundle, m_clip_name, true,
      [self, keep, player](const ResourceManager::Objects& objs) {
        // The event can end while the clip is still loading; the clip is then not added, since no
        // End would follow to remove it.
        if (!Alive(self) || self->m_ended) return false;
        Ref<AnimationClip> clip = objs && objs->Length() > 0 ? DynamicRefCast<AnimationClip>(objs->items[0]) : nullptr;
        if (!clip) {
          Debug::LogError(Format("play action error {0} {1}", self->m_char_id, self->m_clip_name));
          self->End();
          return false;
        }
        // Added before StartSpec, which asks the actor for the clip's length by name and starts
        // nothing without one. m_removeAnima is set in between, so End takes the clip off again.
        player->AddDynamicAnima(clip.Get());
        self->m_removeAnima = true;
        self->StartSpec(player, self->m_clip_name);
        return true;
      },
      [self] {
        if (!Alive(self)) return;
        Debug::LogError(Format("play action error {0} {1}", self->m_char_id, self->m_clip_name));
        self->End();
      });
}

void PlotEventCharacterAnimate::OnUpdate() {
  if (m_ended || !m_actor) return;
  if (static_cast<int32_t>(m_actor->CurAction()) == m_actionId) return;
  // A different action alone does not end the event: the clip name must have changed too, and the
  // clip must be one flagged for removal. Built-in looping actions therefore run on until release.
  if (m_actor->CurActionName() != m_clip_name && m_removeAnima) End();
}

void PlotEventCharacterAnimate::End() {
  if (m_ended) return;
  m_ended = true;
  // Only a clip this event had loaded is removed; the actor's own animations stay.
  if (m_removeAnima && m_actor)
    if (auto* player = dynamic_cast<Player*>(m_actor.Get())) player->RemoveDynamicAnima(m_clip_name);
  DestroySelf(this);
}

void PlotEventCharacterAnimate::OnRelease() {
  PlotEventCharacterLoad* c = CharOf(manager, m_char_id);
  CustomActor* actor = c ? c->GetActor() : nullptr;
  if (!actor) return;
  // End comes first so that the loaded clip is off the actor before Idle starts.
  if (m_removeAnima) End();
  actor->SetAnimationCullingType(AnimationCullingType::BasedOnRenderers);
  StartAction(actor, ActionType::Idle, 0);
}

// The flag exists only to make this call run during static initialization, which hands
// PlotFadeTime to ProcessState under the World layer.
static const bool kPlotEventCharacterMotionDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "plot fade time", OvyraEngine::ProcessState::Layer::World, PlotEventCharacterAnimate::PlotFadeTime);
}  // namespace OvyraExtend
