/*
 * Drives what a HUD button shows: icon, lock, mask fill, countdown text and effects. InitUI must
 * run first, since it finds the child elements and records their positions; hiding then means
 * moving an element to an invalid position, and showing means restoring the recorded one. The
 * update methods are polled and compare stored end times with Time::time(), most of them writing a
 * cleared value back at expiry so that the finish effect plays once. The two derived buttons add
 * phases read from the local player, and icons, effects and texts come through HudServices.
 */
#include "control/SkillButton.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/ActorControllerValues.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "fx/UIEffectManager.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "scene/ShaderManager.h"
#include "skills/SkillModule.h"
#include "skills/SkillProviders.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// ----- services -----

void HudServices::LoadIcon(const std::string& path, IconDone done) {
  // A filled hook replaces the manager entirely. With no hook and no live resource manager, done
  // is dropped without being called, so callers can't count on an answer.
  if (loadIcon) return loadIcon(path, std::move(done));
  if (AppFacade* f = AppFacade::Instance())
    if (auto rm = f->GetManager<ResourceManager>(ManagerName::Resource); Alive(rm)) rm->LoadIcon(path, std::move(done));
}

void HudServices::UnloadIcon(const std::string& path, bool thorough) {
  if (unloadIcon) return unloadIcon(path, thorough);
  if (AppFacade* f = AppFacade::Instance())
    if (auto rm = f->GetManager<ResourceManager>(ManagerName::Resource); Alive(rm)) rm->UnloadAssetBundle(path, thorough);
}

Ref<UIEffectInstance> HudServices::PlayEffect(uint32_t id, Transform* parent, std::function<void(UIEffectInstance*)> loaded) {
  if (playEffect) return playEffect(id, parent, std::move(loaded));
  AppFacade* f = AppFacade::Instance();
  auto m = f ? f->GetManager<UIEffectManager>(ManagerName::UIEffect) : Ref<UIEffectManager>();
  // Without a live manager the result is an empty Ref and loaded never runs.
  if (!Alive(m)) return {};
  return m->PlayEffect(id, parent, Vector3{}, std::move(loaded), false);
}

void HudServices::DestroyEffect(UIEffectInstance* e) {
  // Tested before the hook, so a replacement never receives null.
  if (!e) return;
  if (destroyEffect) return destroyEffect(e);
  AppFacade* f = AppFacade::Instance();
  auto m = f ? f->GetManager<UIEffectManager>(ManagerName::UIEffect) : Ref<UIEffectManager>();
  if (Alive(m)) m->DestroyUIEffectInstance(e);
}

std::string HudServices::LangText(uint32_t file, uint32_t entry) {
  const LangDataProvider* p = DataManager::langDataProvider;
  const LangDataDefine* lang = p ? p->GetLangFile(file) : nullptr;
  const std::string* s = lang ? lang->Item(entry) : nullptr;
  return s ? *s : std::string();
}

Material* HudServices::GrayMaterial() {
  AppFacade* f = AppFacade::Instance();
  auto m = f ? f->GetManager<ShaderManager>(ManagerName::Shader) : Ref<ShaderManager>();
  return Alive(m) ? m->GetMaterialUIGray() : nullptr;
}

// Scans once from left to right. With the arguments "2", ":" and "5", "{0}{1}{2}" gives "2:5",
// while "{3}" has no argument and is copied as it stands. "{{0}" gives "{0}", because the doubled
// brace is consumed before a placeholder is looked for.
void FormatNumberedLenientInto(std::string& out, std::string_view text, std::span<const std::string_view> args) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t j = i + 1;
      size_t index = 0;
      bool digits = false, tooLarge = false;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        index = index * 10 + static_cast<size_t>(text[j] - '0');
        // The flag stays set once raised: a long run of digits can wrap index round to a small
        // number, which would otherwise pass the range test below.
        if (index > 1000) tooLarge = true;
        digits = true;
        ++j;
      }
      if (digits && !tooLarge && j < text.size() && text[j] == '}' && index < args.size()) {
        out += args[index];
        i = j + 1;
        continue;
      }
    }
    // A failed placeholder gives up only its opening brace here; i hasn't moved past the digits,
    // so they are copied by the following rounds.
    out += c;
    ++i;
  }
}

std::string FormatNumberedLenient(std::string_view text, const std::vector<std::string>& args) {
  // The views borrow from args, which outlives the call, and out is a separate string, as the
  // in-place version requires.
  std::vector<std::string_view> views(args.begin(), args.end());
  std::string out;
  out.reserve(text.size() + 8);
  FormatNumberedLenientInto(out, text, views);
  return out;
}

// ----- the plain button -----

void SkillButton::ShowAt(GameObject* go, Vector3 pos) {
  // Acts only on a hidden element. One that is already visible keeps its place, even if that
  // differs from pos, so repeated calls don't undo a deliberate move.
  if (Alive(go) && !Util::IsValidLocalPos(go->transform())) go->transform()->SetLocalPosition(pos);
}

void SkillButton::Hide(GameObject* go) {
  if (Alive(go) && Util::IsValidLocalPos(go->transform())) Util::SetInvalidLocalPos(go->transform());
}

bool SkillButton::Shown(GameObject* go) { return Alive(go) && Util::IsValidLocalPos(go->transform()); }

// Child names are a stem plus index, so index "3" looks up "oSkillIcon3"; oSkillCircle alone has
// no suffix. Elements that aren't found are tolerated, as later uses test for them.
void SkillButton::InitUI(GameObject* obj, const std::string& index) {
  buttonObject = Ref<GameObject>(obj);
  if (!Alive(obj)) return;
  auto name = [&](const char* stem) { return std::string(stem) + index; };
  GO = Ref<GameObject>(Util::Child(obj, name("oSkillIcon")));
  if (Alive(GO)) {
    Icon = GO->GetComponent<Image>();
    if (Icon) OldSprite = Icon->sprite;
    iconPos = GO->transform()->localPosition();
  }
  oLock = Ref<GameObject>(Util::Child(obj, name("oLock")));
  if (Alive(oLock)) lockPos = oLock->transform()->localPosition();
  txtOpenLv = Util::Get<Text>(obj, name("oLock") + "/txtOpen");
  txtTips = Util::Get<Text>(obj, name("txtTip"));
  _skillMasks = Util::Get<Image>(obj, name("oImgSkillMaskCol"));
  _skillMaskBgs = Ref<GameObject>(Util::Child(obj, name("oImgSkillMask")));
  // The position must be read before ShowMaskBg(false) on the next line, which overwrites it with
  // the hidden one.
  if (Alive(_skillMaskBgs)) maskBgPos = _skillMaskBgs->transform()->localPosition();
  ShowMaskBg(false);
  _skillTextCds = Util::Get<Text>(obj, name("txtCd"));
  SetCdText("");
  oSkillCircle = Util::Get<Image>(obj, "oSkillCircle");
}

void SkillButton::SetGray(bool gray) {
  bGray = gray;
  Material* m = gray ? HudServices::GrayMaterial() : nullptr;
  if (Icon) Icon->material = Ref<Material>(m);
  if (oSkillCircle) oSkillCircle->material = Ref<Material>(m);
}

void SkillButton::SetEffectType() {
  if (!_skillMasks) return;
  _skillMasks->type = Image::Type::Filled;
  _skillMasks->fillMethod = Image::FillMethod::Vertical;
}

Transform* SkillButton::CdTextParent() const {
  // The panel may be gone with the scene it was made in while the player's cool-downs run on.
  if (!Alive(_skillTextCds)) return nullptr;
  GameObject* go = _skillTextCds->gameObject();
  Transform* t = go ? go->transform() : nullptr;
  return t ? t->parent() : nullptr;
}

// Here the fill shrinks as time passes: with 3.2 s left of 8 the mask is at 0.4 and the text,
// rounded up, reads 4. A null info or an end time of 0 means no cool-down and just clears the
// display.
void SkillButton::UpdateCD(SkillModule::SkillInfo* info, float nAllCd) {
  if (!info || info->cdEndTime == 0) {
    SetCdText("");
    ShowMaskBg(false);
    return;
  }
  float remaining = info->cdEndTime - Time::time();
  float ratio = nAllCd > 0 && remaining > 0 ? remaining / nAllCd : 0;
  SetFill(ratio);
  SetCdText(std::to_string(HudValues::SaturatingInt32(std::ceil(remaining))));
  // A total of 0 with time left still counts down (empty fill): the module's cool-down runs.
  if (Util::IsZero(ratio) && (nAllCd > 0 || remaining <= 0)) {
    // This writes to the caller's record. The zero sends the next poll into the early return
    // above, so the finish effect isn't played again.
    info->cdEndTime = 0;
    SetCdText("");
    PlaySKillCdEffect(nEffectId, CdTextParent());
    ShowMaskBg(false);
  } else {
    ShowMaskBg(true);
  }
}

// The fill grows here, unlike in UpdateCD: with 3 s left of 10 it is 0.7.
void SkillButton::UpdateEndTime(float end, float total) {
  float now = Time::time();
  // While time is left the display is redrawn at most every half second. An end that has passed
  // skips this limit, so callers can pass 0 to clear the display at once.
  if (end - now > 0 && now < nUpdateEndTime + 0.5f) return;
  nUpdateEndTime = now;
  if (end < now) {
    SetFill(0);
    SetCdText("");
    return;
  }
  SetFill(total != 0 ? (total - (end - now)) / total : 0);
  SetCdText(Util::BuildMinuteSecondsString(HudValues::SaturatingInt32(std::ceil(end - now))));
}

void SkillButton::UpdateLockTime(float end, float total) {
  float now = Time::time();
  // This limit holds even after the end has passed, so the unlocked look may come up to half a
  // second late. UpdateLockTimeShow draws without waiting.
  if (now < nUpdateLockTime + 0.5f) return;
  nUpdateLockTime = now;
  UpdateLockTimeShow(end, total);
}

void SkillButton::UpdateLockTimeShow(float end, float total) {
  float now = Time::time();
  // Past the end the button is drawn as unlocked: full fill, no countdown, the unlocked text and
  // normal colours.
  if (end < now) {
    SetFill(1);
    SetCdText("");
    if (txtOpenLv) txtOpenLv->text = HudServices::LangText(8, 7);
    SetGray(false);
    return;
  }
  SetFill(total != 0 ? (total - (end - now)) / total : 0);
  int32_t s = HudValues::SaturatingInt32(std::ceil(end - now));
  if (!txtOpenLv) return;
  // Written in place: the countdown refreshes twice a second while the button waits.
  char minutes[12], seconds[12];
  const auto m = std::to_chars(minutes, minutes + sizeof minutes, s / 60);
  const auto r = std::to_chars(seconds, seconds + sizeof seconds, s % 60);
  // to_chars writes no terminator, so each length comes from the returned pointer. At 125 s the
  // arguments are "2", ":" and "5", with no zero padding. The template sUnLock has to be set
  // beforehand, which UpdateChangePreCD does.
  const std::string_view args[3] = {std::string_view(minutes, static_cast<size_t>(m.ptr - minutes)), ":",
                                    std::string_view(seconds, static_cast<size_t>(r.ptr - seconds))};
  FormatNumberedLenientInto(txtOpenLv->text, sUnLock, args);
}

namespace {
int MainPanelOrder() { return LogicManager::nMainPanelOrder; }

// Effects draw behind the element's other children.
void FrontChild(UIEffectInstance* e, Transform* parent, int order) {
  // Runs when the effect has loaded, by which time the parent may have been destroyed; hence
  // callers hold a Ref to it and it is tested again here.
  if (!e || !Alive(parent)) return;
  e->SetUIParent(parent);
  if (Transform* t = e->GetTransform()) t->SetSiblingIndex(0);
  e->SetSortOrder(order);
}
}  // namespace

void SkillButton::PlaySKillCdEffect(uint32_t id, Transform* parent) {
  int order = id == 2275 || id == 2278 ? MainPanelOrder() + 70 : 0;
  Ref<Transform> keep(parent);
  HudServices::PlayEffect(id, parent, [keep, order](UIEffectInstance* e) { FrontChild(e, keep.Get(), order); });
}

// Keeps at most one change effect per button: the previous one is destroyed before anything new
// starts, and id 0 only stops it.
void SkillButton::PlaySKillChangeEffect(uint32_t id) {
  if (uiChangeEffect) {
    HudServices::DestroyEffect(uiChangeEffect.Get());
    uiChangeEffect.Reset();
  }
  if (id == 0 || !Alive(buttonObject)) return;
  Ref<Transform> keep(buttonObject->transform());
  uiChangeEffect = HudServices::PlayEffect(id, keep.Get(), [keep](UIEffectInstance* e) {
    FrontChild(e, keep.Get(), MainPanelOrder() + 70);
  });
}

// ----- transformation button -----

namespace {
Player* Local() {
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  return Alive(lp) ? lp.Get() : nullptr;
}
LocalPlayer* LocalLp() {
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  return Alive(lp) ? lp.Get() : nullptr;
}
}  // namespace

void SkillChangeButton::InitUI(GameObject* obj, const std::string& index) {
  SkillButton::InitUI(obj, index);
  SetEffectType();
  if (!Alive(obj)) return;
  // Recorded before Hide, which replaces the position. Later placement and ResetButtonPos rely on
  // this value.
  tInitPos = obj->transform()->localPosition();
  Hide(obj);
  buttonRect = obj->GetComponent<RectTransform>();
  SetSortLayer();
}

void SkillChangeButton::SetSortLayer() {
  if (!_skillTextCds || !_skillTextCds->gameObject()) return;
  if (Ref<Canvas> c = _skillTextCds->gameObject()->GetComponent<Canvas>()) {
    c->overrideSorting = true;
    // Ten above the offset of 70 that the change effect gets, so the countdown text stays in front
    // of it.
    c->sortingOrder = MainPanelOrder() + 80;
  }
}

// Once the feature is open, the lock shows only during the wait, and not while the
// transformation's own time is running. Before that, it shows for as long as the feature is
// announced.
bool SkillChangeButton::BeLockButton() const {
  LocalPlayer* lp = LocalLp();
  if (bActionOpen) return lp && lp->nChangeShowWaitCD > 0 && lp->nChangeShowCD <= 0;
  return bPreOpen;
}

bool SkillChangeButton::BeShowEffect() const {
  LocalPlayer* lp = LocalLp();
  if (bActionOpen) return !lp || lp->nChangeShowWaitCD <= 0;
  return bPreOpen && nChangeShowPreCD <= Time::time();
}

void SkillChangeButton::CheckLockVisible() { ShowLock(BeLockButton()); }

void SkillChangeButton::SetCheckVisible(RectTransform*) {
  GameObject* obj = buttonObject.Get();
  if (!Alive(obj)) return;
  if (BeShowButton()) {
    // The button borrows slot 5's place while that skill isn't open. The position is set directly,
    // not through ShowAt, so a button already on screen moves too when slot 5 changes.
    obj->transform()->SetLocalPosition(Skill5IsOpen() ? tInitPos : skill5Pos);
    if (BeShowEffect()) PlaySKillChangeEffect(2068);
  } else {
    Hide(obj);
  }
  CheckLockVisible();
}

// Called at time 100 with 30 s left of 60, this stores an end of 130 and the fill starts at 0.5. A
// total of 0 ends the countdown now, and 1 is stored as the divisor. These fields must be set
// before SetCheckVisible, which reads them to choose visibility and effect.
void SkillChangeButton::UpdateChangePreCD(bool, uint32_t nPreCD, uint32_t nTotal, RectTransform* rect) {
  float now = Time::time();
  bPreOpen = true;
  nChangeShowPreCD = nTotal == 0 ? now : now + static_cast<float>(nPreCD);
  nTotalPreCD = nTotal == 0 ? 1.0f : static_cast<float>(nTotal);
  sUnLock = HudServices::LangText(8, 6);
  SetGray(true);
  SetCheckVisible(rect);
}

void SkillChangeButton::SetChangeShowOpenState(bool bOpen, RectTransform* rect) {
  // Set first, because SetCheckVisible decides visibility, lock and effect from this flag.
  bActionOpen = bOpen;
  SetCheckVisible(rect);
  if (txtOpenLv) txtOpenLv->text = bOpen ? std::string() : HudServices::LangText(8, 7);
}

void SkillChangeButton::SetShowState(bool bChange) {
  if (bChange) {
    PlaySKillChangeEffect(2069);
    if (Alive(buttonObject)) PlaySKillCdEffect(2078, buttonObject->transform());
    SetGray(false);
  } else {
    // An end of 0 already lies in the past, so the fill and text are cleared immediately and the
    // total isn't used.
    UpdateEndTime(0, 0.01f);
    SetGray(true);
    PlaySKillChangeEffect(0);
  }
}

// Polled with the current time, it draws one phase per call: the countdown before opening, then,
// once open, the running transformation, which takes precedence over the wait that follows. Both
// end times live on the local player, so without one nothing is drawn.
void SkillChangeButton::UpdateChangeShowCD(float time) {
  LocalPlayer* lp = LocalLp();
  if (!lp) return;
  if (!bActionOpen) {
    if (nChangeShowPreCD <= 0) return;
    UpdateLockTime(nChangeShowPreCD, nTotalPreCD);
    // The extra half second lets the last throttled redraw pass. Zeroing the end time then makes
    // later polls return early, and the direct call draws the unlocked state past the limit.
    if (time >= nChangeShowPreCD + 0.5f) {
      nChangeShowPreCD = 0;
      UpdateLockTimeShow(0, nTotalPreCD);
      PlaySKillChangeEffect(2068);
    }
    CheckLockVisible();
  } else if (lp->nChangeShowCD > 0) {
    UpdateEndTime(lp->nChangeShowCD, static_cast<float>(std::max(lp->_nChangeShowCDConst, 0)));
    CheckLockVisible();
  } else if (lp->nChangeShowWaitCD > 0) {
    UpdateEndTime(lp->nChangeShowWaitCD, static_cast<float>(std::max(lp->_nChangeShowWaitCDConst, 0)));
    if (lp->nChangeShowWaitCD <= Time::time()) {
      // Must be cleared before CheckLockVisible below, since BeLockButton keeps the lock while
      // this is above 0. It also keeps the effect from restarting on the next poll.
      lp->nChangeShowWaitCD = 0;
      PlaySKillChangeEffect(2068);
      SetGray(false);
    }
    CheckLockVisible();
  }
}

void SkillChangeButton::ResetButtonPos() {
  if (Alive(buttonObject)) buttonObject->transform()->SetLocalPosition(tInitPos);
}

// ----- special-skill button -----

void SkillSpecialButton::InitUI(GameObject* obj, const std::string& index) {
  SkillButton::InitUI(obj, index);
  if (!Alive(obj)) return;
  tInitPos = obj->transform()->localPosition();
  Hide(obj);
  buttonRect = obj->GetComponent<RectTransform>();
  bInit = true;
}

void SkillSpecialButton::BeShowButton(bool show) {
  if (!Alive(buttonObject)) return;
  if (show)
    ShowAt(buttonObject.Get(), tInitPos);
  else
    Hide(buttonObject.Get());
}

void SkillSpecialButton::SetCheckVisible(RectTransform*) {
  if (!bInit) return;
  Player* p = Local();
  bool show = p && p->SpecialSkillId != 0;
  BeShowButton(show);
  ShowLock(!show);
  if (!show) return;
  Transform* six = skill6Transform ? skill6Transform() : nullptr;
  // Outside a transformation, the button moves into slot 6's place when that slot is hidden. This
  // has to follow BeShowButton, which would bring a hidden button back to tInitPos.
  if (!(p->bChangeModel || p->bChangeModelIng) && Alive(six) && !Util::IsValidLocalPos(six) && Alive(buttonObject))
    buttonObject->transform()->SetLocalPosition(skill6Pos);
  UpdateSkillIcon();
}

// Shows the equipped general's head as the icon. Without a special skill the button is hidden;
// without a head icon any requested bundle is released and the sprite recorded by InitUI returns.
void SkillSpecialButton::UpdateSkillIcon() {
  if (!bInit) return;
  Player* p = Local();
  if (!p || p->SpecialSkillId == 0) {
    BeShowButton(false);
    return;
  }
  const WujiangDataProvider* wp = DataManager::wujiangDataProvider;
  const auto* general = wp ? wp->GetWujiangInfo(p->equipHeroId) : nullptr;
  if (general && general->nHeadIcon != 0) {
    IconPath = "icons/wujiang/head/" + std::to_string(general->nHeadIcon) + ".png";
    uint32_t hero = p->equipHeroId;
    std::string path = IconPath;
    Ref<Image> icon = Icon;
    // The callback captures the image and not this, so a late load doesn't touch a button that is
    // gone.
    HudServices::LoadIcon(path, [icon, hero, path](const Ref<EngineObject>& obj) {
      auto* tex = dynamic_cast<Texture2D*>(obj.Get());
      if (!tex) {
        Util::LogError(path + "  id not loaded");
        return;
      }
      Player* lp = Local();
      // The player may have switched generals during the load; comparing the id captured at the
      // request drops the outdated picture.
      if (!Alive(icon) || !lp || lp->equipHeroId != hero) return;
      icon->sprite = MakeRef<Sprite>(tex->name(), Ref<Texture2D>(tex),
                                     Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                                     Vector2{0.5f, 0.5f});
    });
    const SkillDataProvider* sp = DataManager::skillDataProvider;
    if (const Skill* s = sp ? sp->GetSkillData(static_cast<uint32_t>(p->SpecialSkillId)) : nullptr; s && txtTips)
      txtTips->text = s->SkillTip;
    bHasOpen = true;
    ShowIcon();
  } else {
    if (!IconPath.empty()) HudServices::UnloadIcon(IconPath, false);
    IconPath.clear();
    if (Icon) Icon->sprite = OldSprite;
  }
}

// Same direction as UpdateCD, but the end time sits on the player and the total comes from the
// skill level's data. With 0.6 s left of 1500 ms the fill is 0.4 and the text reads 1. A negative
// end time means nothing is running.
void SkillSpecialButton::UpdateSpecialCD() {
  LocalPlayer* lp = LocalLp();
  if (!lp) return;
  float cd = lp->SpecialSkillCD;
  if (cd < 0 || lp->SpecialSkillId == 0) return;
  float remaining = cd - Time::time();
  float ratio = 0;
  const SkillDataProvider* sp = DataManager::skillDataProvider;
  const Skill* s = sp ? sp->GetSkillData(static_cast<uint32_t>(lp->SpecialSkillId)) : nullptr;
  const SkillLevel* level = s ? s->Levels.Get(static_cast<uint32_t>(lp->SpecialSkillLevel)) : nullptr;
  if (level && remaining > 0) {
    // The level's length in seconds with its fraction: 1500 ms is 1.5 s, not 1.
    float total = static_cast<float>(level->CD) / 1000.0f;
    if (total > 0) ratio = remaining / total;
  }
  SetFill(ratio);
  if (remaining > 0) SetCdText(std::to_string(HudValues::SaturatingInt32(std::ceil(remaining))));
  if (Util::IsZero(ratio)) {
    SetCdText("");
    PlaySKillCdEffect(kDefaultEffectId, CdTextParent());
    lp->SpecialSkillCD = -1;  // what SetSpecialSkillCd(0) gives
    ShowMaskBg(false);
  } else {
    ShowMaskBg(true);
  }
}

void SkillSpecialButton::ResetButtonPos() {
  // Writing the position also makes a hidden button visible, so UpdateSkillIcon must follow: it
  // hides the button again when the player has no special skill.
  if (Alive(buttonObject)) buttonObject->transform()->SetLocalPosition(tInitPos);
  UpdateSkillIcon();
}

}  // namespace OvyraExtend
