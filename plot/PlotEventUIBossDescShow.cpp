/*
 * Shows a boss card during a plot and removes it when its time is up. OnFire copies the script
 * parameters and starts the asset load; on arrival Show fills the card, hides its panel and starts
 * the first pair of effects. OnUpdate then follows the plot clock: it brings on the second pair
 * together with the panel, and later destroys effects, card and event. m_ended marks that end, so
 * a late arrival builds nothing.
 */
#include "plot/PlotEventUIBossDescShow.h"

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/ProcessState.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "plot/PlotEventCameraLoad.h"
#include "plot/PlotEventUtil.h"
#include "plot/PlotManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PlotEventUIBossDescShow, PlotEventBase, "", kGameModule, kTypeNone)

namespace {

// A path that is not found, or one without a live text component, is passed over, so a differing
// template leaves that text as it was.
void SetText(GameObject* card, const char* path, const std::string& text) {
  if (Transform* t = card->transform()->Find(path))
    if (Ref<Text> label = t->gameObject()->GetComponent<Text>(); Alive(label)) label->text = text;
}

void SetPanelShown(GameObject* card, bool shown) {
  if (Transform* t = card->transform()->Find("oImgPanel")) t->gameObject()->SetActive(shown);
}

}  // namespace

void PlotEventUIBossDescShow::OnFire() {
  m_title = event_data->GetParam<std::string>("title");
  m_name = event_data->GetParam<std::string>("name");
  m_skill = event_data->GetParam<std::string>("skill");
  m_difficult = event_data->GetParam<int32_t>("difficult");
  m_desc = event_data->GetParam<std::string>("desc");
  m_time = event_data->GetParam<float>("time");
  m_start_time = event_data->GetTime();
  // The callback holds its own reference, so it can still ask whether the event is alive when the
  // asset arrives later.
  Ref<PlotEventUIBossDescShow> self(this);
  PlotEventUtil::LoadAsset(
      manager, PlotEventCameraLoad::kUIBundle, kTemplate, false,
      [self](const ResourceManager::Objects& objs) {
        // Once the event has ended, nobody would remove a new card. Answering false tells the
        // loader that the asset is not kept.
        if (!Alive(self) || !Alive(self->gameObject()) || self->m_ended) return false;
        Canvas* canvas = self->manager->GetCanvas();
        Ref<GameObject> card = PlotEventUtil::MakeCopy(objs, canvas ? canvas->transform() : nullptr);
        if (!card) return false;
        self->Show(card.Get());
        return true;
      },
      [] { Debug::LogError("plot boss card " + kTemplate + " failed to load"); });
}

void PlotEventUIBossDescShow::Show(GameObject* card) {
  card->SetName("boss_desc");
  SetText(card, "oImgPanel/NameLeft/oTxtTitle", m_title);
  SetText(card, "oImgPanel/NameLeft/oImgNameBg/oTxtName", m_name);
  SetText(card, "oImgPanel/oImgDescBg/oTxtAbilityValue", m_skill);
  SetText(card, "oImgPanel/oImgDescBg/oTxtDesc", m_desc);
  if (Transform* star = card->transform()->Find("oImgPanel/oImgDescBg/Stars/oImgDiffStar")) {
    // The template brings the first star, so copies start at 1 and stop after 4. A difficulty of 3
    // adds two, shifted by 35 and 70; 0 and 1 both leave the single star, and anything above 5
    // looks like 5.
    for (int32_t i = 1; i < m_difficult && i <= 4; ++i) {
      Ref<GameObject> copy = EngineObject::Instantiate(star->gameObject(), star->parent(), false);
      copy->transform()->SetLocalPosition(star->localPosition() + Vector3(kStarSpacing * static_cast<float>(i), 0, 0));
      copy->transform()->SetLocalRotation(star->localRotation());
      copy->transform()->SetLocalScale(star->localScale());
    }
  }
  // Must be set before EffectStage1, because PlayUIEffect returns null without a live card.
  m_ui = Ref<GameObject>(card);
  SetPanelShown(card, false);
  EffectStage1();
}

// Attaches an effect to the card; null when the manager or the card is missing. The callback keeps
// its own reference to the card and checks it again, as the card may be gone by the time the
// instance is delivered. The layer change reaches the instance's object and its direct children,
// not deeper levels.
Ref<UIEffectInstance> PlotEventUIBossDescShow::PlayUIEffect(uint32_t id) {
  if (!Alive(m_ouiEffectManager))
    if (AppFacade* f = AppFacade::Instance()) m_ouiEffectManager = f->GetManager<UIEffectManager>(ManagerName::UIEffect);
  if (!Alive(m_ouiEffectManager) || !Alive(m_ui)) return nullptr;
  Ref<GameObject> card = m_ui;
  return m_ouiEffectManager->PlayEffect(
      id, m_ui->transform(), Vector3::zero(),
      [card](UIEffectInstance* inst) {
        if (!inst || !Alive(card)) return;
        inst->SetUIParent(card->transform());
        if (Transform* t = inst->GetTransform()) {
          t->gameObject()->SetLayer(5);
          for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetLayer(5);
        }
      },
      false);
}

void PlotEventUIBossDescShow::EffectStage1() {
  if (m_oEffectInstance1 || m_oEffectInstance2) return;
  m_oEffectInstance1 = PlayUIEffect(637);
  m_oEffectInstance2 = PlayUIEffect(639);
  // m_effect_time stays 0 until this point, which keeps OnUpdate from starting stage 2 before the
  // card exists. With a start at 10 on the plot clock, stage 2 comes at the first update from 11.2
  // on.
  m_effect_start_time = manager->GetTime();
  m_effect_time = 1.2f;
}

void PlotEventUIBossDescShow::EffectStage2() {
  if (m_oEffectInstance3 || m_oEffectInstance4) return;
  m_oEffectInstance3 = PlayUIEffect(638);
  m_oEffectInstance4 = PlayUIEffect(640);
  if (Alive(m_ui)) SetPanelShown(m_ui.Get(), true);
}

// Clearing the references makes a second call harmless, which is needed because both OnUpdate and
// OnRelease come here.
void PlotEventUIBossDescShow::DestroyEffects() {
  for (Ref<UIEffectInstance>* inst : {&m_oEffectInstance1, &m_oEffectInstance2, &m_oEffectInstance3, &m_oEffectInstance4}) {
    if (*inst) (*inst)->Destroy();
    *inst = nullptr;
  }
}

void PlotEventUIBossDescShow::OnUpdate() {
  if (m_ended) return;
  if (m_effect_time > 0 && (manager->GetTime() - m_effect_start_time) / m_effect_time >= 1) {
    EffectStage2();
    m_effect_time = 0;
  }
  // The duration counts from the event's script time, not from the card's arrival, so a slow load
  // shortens the display. For an event at 10 with a time of 4 the end comes at 14. A time of 0 or
  // less skips the wait altogether.
  if (m_time > 0 && PlotEventUtil::Progress(this, m_time) < 1) return;
  m_ended = true;
  DestroyEffects();
  // The card hangs under the plot's canvas, not under the event's object, so destroying the event
  // would not take it along.
  if (Alive(m_ui)) EngineObject::Destroy(m_ui.Get());
  m_ui = nullptr;
  PlotEventUtil::DestroySelf(this);
}

void PlotEventUIBossDescShow::OnRelease() { DestroyEffects(); }

static const bool kPlotEventUIBossDescShowDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "plot boss desc", OvyraEngine::ProcessState::Layer::World, PlotEventUIBossDescShow::m_ouiEffectManager);
}  // namespace OvyraExtend
