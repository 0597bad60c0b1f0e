/*
 * Keeps the icon row in step with the battle module's buff list. After Init, UpdateBuffs may be
 * called every frame and makes one pass per interval: kept icons close up to the left, icons of
 * vanished buffs are parked out of view, and new buffs are appended. Icon objects are reused
 * between buffs, so BuffId, GlobalId and Slot tell what an object was last used for, and Slot -1
 * marks a hidden one.
 */
#include "control/BuffBar.h"

#include <algorithm>

#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "control/SkillButton.h"
#include "engine/Time.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

BuffComp::BuffComp() {
  GO = GameObject::Create("oBuffIcon");
  RectTF = GO->AddComponent<RectTransform>();
  Icon = GO->AddComponent<Image>();
}

void ActorBuff::Init(CustomActor* actor, Transform* parent) {
  owner = actor;
  for (auto& c : iconComps) c.reset();
  GameObject* row = Util::Child(parent, "oHeadPanel/oBuffGroup");
  if (!row && Alive(parent)) Util::LogError("ActorBuff: no buff row at oHeadPanel/oBuffGroup");
  parentTF = Ref<Transform>(row ? row->transform() : nullptr);
  inited_ = true;
}

void ActorBuff::UpdateBuffs() {
  float now = Time::time();
  if (!inited_ || now <= nUpdateBuffTick) return;
  nUpdateBuffTick = now + kPassInterval;
  bChangeBuffCount = false;
  // Without an owner or a battle module the list counts as empty, so icons left from before are
  // taken down.
  BattleModule* bm = owner ? owner->battleModule.Get() : nullptr;
  static const std::vector<FightBuff> kNone;
  const std::vector<FightBuff>& buffs = bm ? bm->GetBuffList() : kNone;
  size_t k = 0;
  // k counts the listed buffs already matched and never passes s, so icons only move left. With
  // icons A, B, C and the list A, C, D: A stays, B is hidden, C moves from slot 2 to 1 in exchange
  // for B's object, and D then reuses that object in slot 2.
  for (int s = 0; s < MAX_BUFF_ICON; ++s) {
    BuffComp* comp = iconComps[static_cast<size_t>(s)].get();
    if (!comp) break;
    if (k < buffs.size() && comp->GlobalId == buffs[k].globalId) {
      if (static_cast<int>(k) != s) moveBuffToSlot(s, static_cast<int>(k));
      ++k;
    } else {
      // Counted even when hidden on an earlier pass: the scripts hear of it on every pass.
      removeBuff(s);
      bChangeBuffCount = true;
    }
  }
  size_t end = std::min(buffs.size(), static_cast<size_t>(MAX_BUFF_ICON));
  for (size_t p = k; p < end; ++p) {
    addBuffToSlot(buffs[p], static_cast<int>(p));
    bChangeBuffCount = true;
  }
  if (bChangeBuffCount) Util::PCallMethod("", "OnBufferUpdate");
}

bool ActorBuff::removeBuff(int slot) {
  BuffComp* comp = iconComps[static_cast<size_t>(slot)].get();
  if (!comp || comp->Slot < 0) return false;
  comp->Slot = -1;
  if (Alive(comp->GO) && Util::IsValidLocalPos(comp->GO->transform())) Util::SetInvalidLocalPos(comp->GO->transform());
  if (!comp->IconPath.empty()) HudServices::UnloadIcon(comp->IconPath, true);
  return true;
}

void ActorBuff::moveBuffToSlot(int from, int to) {
  if (iconComps[static_cast<size_t>(to)] && iconComps[static_cast<size_t>(to)]->Slot >= 0) removeBuff(to);
  BuffComp* moving = iconComps[static_cast<size_t>(from)].get();
  if (moving) {
    moving->Slot = to;
    setBuffComponentPosition(*moving, to);
  }
  // Swapped, not overwritten, so the hidden object stays in the array for reuse.
  std::swap(iconComps[static_cast<size_t>(from)], iconComps[static_cast<size_t>(to)]);
}

void ActorBuff::addBuffToSlot(const FightBuff& buff, int slot) {
  auto& entry = iconComps[static_cast<size_t>(slot)];
  if (!entry) entry = std::make_shared<BuffComp>();
  BuffComp& comp = *entry;
  comp.BuffId = buff.Id;
  comp.GlobalId = buff.globalId;
  comp.Slot = slot;
  setBuffComponentPosition(comp, slot);
  const SkillDataProvider* sp = DataManager::skillDataProvider;
  const BuffData* data = sp ? sp->GetBuffData(buff.Id) : nullptr;
  if (!data) return;
  comp.IconPath = "icons/buff/" + std::to_string(data->Icon) + ".png";
  // The picture can arrive after the icon object is gone or serves another buff, so the callback
  // holds it weakly and compares the buff id.
  std::weak_ptr<BuffComp> weak = entry;
  uint32_t id = buff.Id;
  HudServices::LoadIcon(comp.IconPath, [weak, id](const Ref<EngineObject>& obj) {
    std::shared_ptr<BuffComp> c = weak.lock();
    auto* tex = dynamic_cast<Texture2D*>(obj.Get());
    if (!c || !tex || c->BuffId != id || !Alive(c->Icon)) return;
    c->Icon->sprite = MakeRef<Sprite>(tex->name(), Ref<Texture2D>(tex), ICON_RECT, Vector2{0.5f, 0.5f});
  });
}

void ActorBuff::setBuffComponentPosition(BuffComp& comp, int slot) {
  if (!Alive(comp.GO)) return;
  Transform* t = comp.GO->transform();
  if (Alive(parentTF)) t->SetParent(parentTF.Get(), false);
  if (!Util::IsValidLocalPos(t)) t->SetLocalPosition(Vector3{});
  if (RectTransform* r = comp.RectTF.Get()) {
    Vector2 layout{ICON_LAYOUT_VEC2.x, ICON_LAYOUT_VEC2.y};
    r->SetAnchorMin(layout);
    r->SetAnchorMax(layout);
    r->SetPivot(layout);
    r->SetSizeDelta(ICON_SIZE_VEC2);
    // Slots are 23 units apart, 22 for the icon and 1 for the gap, so slot 3 starts at 69.
    r->SetAnchoredPosition(Vector2{static_cast<float>(slot * (ICON_GAP + ICON_SIZE)), 0});
  }
  t->SetLocalScale(Vector3{1, 1, 1});
}

}  // namespace OvyraExtend
