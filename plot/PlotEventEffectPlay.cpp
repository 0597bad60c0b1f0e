/*
 * Plays one row of the effect table as part of a plot: on the plot canvas, attached to a character
 * or at a fixed place. OnFire reads the parameters and asks EffectManager for an instance, but
 * leaves the pose to OnUpdate, which calls Place and then Follow. Both work from m_pos and m_rot,
 * which are a plain pose without a character and offsets with one. When the event ends, the
 * instance is released before the event removes itself.
 */
#include "plot/PlotEventEffectPlay.h"

#include "actors/ActorTypes.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventEffectPlay, PlotEventBase, "", kGameModule, kTypeNone)

void PlotEventEffectPlay::OnFire() {
  const int32_t res_id = event_data->GetParam<int32_t>("res_id");
  m_pos = Vector3(event_data->GetParam<float>("pos_x"), event_data->GetParam<float>("pos_y"),
                  event_data->GetParam<float>("pos_z"));
  m_rot = Vector3(event_data->GetParam<float>("rot_x"), event_data->GetParam<float>("rot_y"),
                  event_data->GetParam<float>("rot_z"));
  m_speed = event_data->GetParam<float>("speed");
  const int32_t attach = event_data->GetParam<int32_t>("attach_char_id");
  m_attach_rot = event_data->GetParam<bool>("attach_rot");
  m_ui_effect = event_data->GetParam<bool>("ui_effect");
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  // A negative id means no attachment. The lookup happens once, here, so a character without an
  // actor at this moment leaves m_char empty and m_pos is used as a plain position.
  if (attach >= 0)
    if (PlotCharacterLoadBase* c = manager->GetChar(attach))
      if (c->GetActor()) m_char = Ref<GameObject>(c->GetModel());

  const EffectDataProvider* table = DataManager::effectDataProvider;
  // The sign is tested before the cast, because -1 would turn into 4294967295 as an unsigned id.
  const CommonEffectData* row = table && res_id >= 0 ? table->GetEffectInfo(static_cast<uint32_t>(res_id)) : nullptr;
  if (!row) return;
  // The table's row is shared by every later play of this effect: the plot places its
  // own copy instead of clearing the row's attach flags.
  CommonEffectData copy = *row;
  copy.AttachPositon = false;
  copy.AttachRotation = false;
  AppFacade* f = AppFacade::Instance();
  Ref<EffectManager> effects = f ? f->GetManager<EffectManager>(ManagerName::Effect) : nullptr;
  if (!Alive(effects)) return;
  m_inst = effects->PlayEffect(copy, nullptr, true, Vector3::zero(), nullptr, 1.0f, Vector3::zero(),
                               static_cast<int>(QualityLevels::None), false, Vector3::zero());
}

void PlotEventEffectPlay::Place() {
  // The object may not be there yet, so OnUpdate calls this each time and an early call does
  // nothing.
  if (!m_inst || !Alive(m_inst->obj)) return;
  GameObject* obj = m_inst->obj.Get();
  Transform* t = obj->transform();
  if (!t || t->parent() == transform()) return;
  if (m_ui_effect) {
    Canvas* canvas = manager->GetCanvas();
    if (canvas) t->SetParent(canvas->transform(), false);
    t->SetLocalPosition(m_pos);
    t->SetLocalRotation(Quaternion::Euler(m_rot));
    t->SetLocalScale(Vector3::one());
  } else if (Alive(m_char) && m_char->transform()) {
    // The offset is added along fixed axes and does not turn with the character: m_pos (0, 2, 0)
    // and a character at (10, 0, 5) give (10, 2, 5).
    t->SetLocalPosition(m_pos + m_char->transform()->position());
    if (m_attach_rot) t->SetLocalRotation(Quaternion::Euler(m_rot) * m_char->transform()->rotation());
    t->SetLocalScale(Vector3::one());
    t->SetParent(transform(), true);
  } else {
    t->SetLocalPosition(m_pos);
    t->SetLocalRotation(Quaternion::Euler(m_rot));
    t->SetLocalScale(Vector3::one());
    t->SetParent(transform(), true);
  }
  m_effect = m_inst->obj;
  m_ps = obj->GetComponentInChildren<ParticleSystem>(true);
  if (m_ps) m_ps->simulationSpeed = m_speed;
  PlotEventUtil::SetRenderersLayer(obj, m_ui_effect ? 5 : 20);
  obj->SetActive(true);
}

void PlotEventEffectPlay::Follow() {
  if (!Alive(m_char) || !Alive(m_effect) || !m_char->transform()) return;
  Transform* t = m_effect->transform();
  t->SetLocalPosition(m_pos + m_char->transform()->position());
  if (m_attach_rot) t->SetLocalRotation(Quaternion::Euler(m_rot) * m_char->transform()->rotation());
}

void PlotEventEffectPlay::OnUpdate() {
  if (m_ended) return;
  // Without a positive m_time, t stays 0 and the particle check below decides when the event ends.
  const float t = m_time > 0 ? PlotEventUtil::Progress(this, m_time) : 0;
  Place();
  if (t < 1) {
    Follow();
    if (!Alive(m_ps) || m_ps->IsAlive(true)) return;
  }
  m_ended = true;
  if (m_inst) {
    // The object leaves the event's transform before the instance is released, so it is no longer
    // a child when the event's own object is destroyed.
    if (Alive(m_inst->obj) && m_inst->EffectMgrRoot) m_inst->obj->transform()->SetParent(m_inst->EffectMgrRoot.Get(), true);
    m_inst->Destory();
    m_inst = nullptr;
  }
  PlotEventUtil::DestroySelf(this);
}

}  // namespace OvyraExtend
