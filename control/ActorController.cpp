#include "control/ActorController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "framework/DataManager.h"
#include "framework/EventManager.h"
#include "framework/EventName.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "control/ActorControllerValues.h"
#include "control/AttachCamera.h"
#include "control/JoyControl.h"
#include "control/KeyboardControl.h"
#include "control/LocalPlayer.h"
#include "control/JoyStick.h"
#include "control/SkillButtonControl.h"
#include "control/TouchControl.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/ui/RectTransformUtility.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"
#include "skills/AttrDataProvider.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ActorController, BaseComponent, "", kGameModule, kTypeNone)

namespace {
LocalPlayer* Local() {
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  return Alive(lp) ? lp.Get() : nullptr;
}
SettingManager* Settings() {
  AppFacade* f = AppFacade::Instance();
  auto m = f ? f->GetManager<SettingManager>(ManagerName::Setting) : Ref<SettingManager>();
  return Alive(m) ? m.Get() : nullptr;
}
bool PlotPlaying() { return Util::plotPlaying && Util::plotPlaying(); }
void Show(GameObject* go, bool on) {
  if (Alive(go) && go->activeSelf() != on) go->SetActive(on);
}
// The panel outlives the HUD: a listener that reaches the HUD keeps it and checks it.
template <class F>
auto Guard(ActorController* c, F f) {
  Ref<ActorController> self(c);
  return [self, f](const Ref<Object>& d) {
    if (Alive(self)) f(d);
  };
}
template <class F>
void OnPointer(GameObject* go, EventTriggerType type, F f) {
  if (Ref<EventTriggerListener> l = EventTriggerListener::Get(go, type)) l->AddEventListener(std::move(f));
}
}  // namespace

ActorController::ActorController()
    : actorBuff(std::make_unique<ActorBuff>()),
      actorSkill(std::make_unique<ActorSkill>()),
      actorChangeShow(std::make_unique<SkillChangeButton>()),
      actorSpecialSkill(std::make_unique<SkillSpecialButton>()) {
  actorChangeShow->skill5IsOpen = [this] { return CheckSkillIsOpenByIndex(4); };
  actorSpecialSkill->skill6Transform = [this]() -> Transform* {
    SkillButton* b = actorSkill ? actorSkill->Button(5) : nullptr;
    return b && Alive(b->buttonObject) ? b->buttonObject->transform() : nullptr;
  };
}

void ActorController::Awake() {
  AppFacade* f = AppFacade::Instance();
  if (auto em = f ? f->GetManager<EventManager>(ManagerName::Event) : Ref<EventManager>(); Alive(em)) {
    em->AddEventListener(EventName::OnSceneReady, EventHandler::Bind(this, &ActorController::OnSceneReadyEvent));
    subscribed_ = true;
  }
}

void ActorController::OnSceneReadyEvent(Object*, EventArgs* args) {
  if (auto* a = dynamic_cast<SceneEventArgs*>(args)) SetMapNameById(a->newSceneId);
  ClearControlState();
}

void ActorController::OnDestroy() {
  if (subscribed_) Destroy();
}

GameObject* ActorController::Need(GameObject* root, const std::string& path) {
  GameObject* go = Util::Child(root, path);
  if (!go) Util::LogError("ActorController: the battle panel has no " + path);
  return go;
}

void ActorController::SwitchAutoFight(LocalPlayer* lp) {
  // The player tells the HUD of the change itself.
  lp->SwitchAutoFight();
}

// ----- build step -----

void ActorController::Init(CustomActor* actor) {
  BaseComponent::Init(actor);
  // 1. the camera's target under the owner
  _offset = GameObject::Create("CameraOffsetPos");
  if (actor && Alive(actor->TF)) _offset->transform()->SetParent(actor->TF, false);
  _offset->transform()->SetLocalPosition(Vector3{});
  // 2. the panel over the whole canvas
  battlePanel = getPrefabObject ? getPrefabObject("UI/Builds/Common", "BattlePanel") : Ref<GameObject>();
  if (!Alive(battlePanel)) {
    // A client without its UI bundle (a headless run) plays on without the panel.
    Util::LogWarning("ActorController: no BattlePanel template in UI/Builds/Common");
    battlePanel.Reset();
  }
  GameObject* bp = battlePanel.Get();
  if (bp) {
    if (GameObject* canvas = LogicManager::Canvas()) bp->transform()->SetParent(canvas->transform(), false);
    bp->transform()->SetLocalScale(Vector3{1, 1, 1});
    if (Ref<RectTransform> r = bp->GetComponent<RectTransform>()) {
      r->SetAnchorMin(Vector2{0, 0});
      r->SetAnchorMax(Vector2{1, 1});
      r->SetAnchoredPosition(Vector2{0, 0});
      r->SetSizeDelta(Vector2{0, 0});
    }
  }
  // 3. joystick panel
  joyPanel = Ref<GameObject>(bp ? Need(bp, "oJoyPanel") : nullptr);
  GameObject* border = nullptr;
  GameObject* ball = nullptr;
  if (Alive(joyPanel)) {
    oJoyPanelTf = joyPanel->GetComponent<RectTransform>();
    if (oJoyPanelTf) joySizeDelta = oJoyPanelTf->sizeDelta();
    border = Need(joyPanel.Get(), "oJoyBorder");
    ball = border ? Need(border, "oJoyBall") : nullptr;
    if (border) oJoyBorderTf = border->GetComponent<RectTransform>();
    if (ball) oJoyBallTf = ball->GetComponent<RectTransform>();
    if (oJoyBorderTf) joyOriPos = oJoyBorderTf->anchoredPosition();
    _maxJoyRadius = (oJoyBorderTf ? oJoyBorderTf->rect().width * 0.5f : 0) + (oJoyBallTf ? oJoyBallTf->rect().width * 0.5f : 0);
    OnPointer(joyPanel.Get(), EventTriggerType::PointerDown,
              Guard(this, [this](const Ref<Object>& d) { OnJoyPanelDown(dynamic_cast<PointerEventData*>(d.Get())); }));
    OnPointer(joyPanel.Get(), EventTriggerType::PointerUp, Guard(this, [this](const Ref<Object>&) { OnJoyPanelUp(); }));
  }
  // 4. sub-panels and record buttons
  skillPanel = Ref<GameObject>(bp ? Need(bp, "oSkillPanel") : nullptr);
  headPanel = Ref<GameObject>(bp ? Need(bp, "oHeadPanel") : nullptr);
  rightTopPanel = Ref<GameObject>(bp ? Need(bp, "oRightTopPanel") : nullptr);
  GameObject* hp = headPanel.Get();
  GameObject* sp = skillPanel.Get();
  GameObject* rt = rightTopPanel.Get();
  recmButton = Ref<GameObject>(hp ? Need(hp, "oBtnRecm") : nullptr);
  resetRecmButton = Ref<GameObject>(hp ? Need(hp, "oBtnResetRecm") : nullptr);
  oScreenRecordJoyGo = Ref<GameObject>(hp ? Need(hp, "oScreenRecordJoyBorder") : nullptr);
  oHuDunSlider = hp ? Util::Get<Slider>(hp, "HuDunSlider") : Ref<Slider>();
  if (Alive(recmButton)) OnPointer(recmButton.Get(), EventTriggerType::PointerClick, Guard(this, [this](const Ref<Object>&) { OnRecordClick(); }));
  if (Alive(resetRecmButton))
    OnPointer(resetRecmButton.Get(), EventTriggerType::PointerClick, Guard(this, [this](const Ref<Object>&) {
      if (Alive(_camera)) _camera->ResetInitParam();
    }));
  // 5. target head
  targetHead = MakeRef<TargetHead>();
  targetHead->Init(bp ? Need(bp, "oTargetHeadPane") : nullptr);
  // 6. skill panel parts
  if (sp) {
    oImgNormalHit = Ref<GameObject>(Need(sp, "oSkillMain/oImgNormalHit"));
    if (Alive(oImgNormalHit)) normalHitPos_ = oImgNormalHit->transform()->localPosition();
    if (GameObject* g = Need(sp, "oSkillMain/oImgSill5")) oImgSill5Rect = g->GetComponent<RectTransform>();
    if (GameObject* g = Need(sp, "oSkillMain/oImgSill6")) oImgSill6Rect = g->GetComponent<RectTransform>();
    if (GameObject* g = Need(sp, "oSkillMain/oImgJumpBg/oImgJumplMask")) _jumpMasks = g->GetComponent<Image>();
  }
  // 7. head panel texts and bars
  if (hp) {
    if (Need(hp, "Slider")) _hpProgress = Util::Get<Slider>(hp, "Slider");
    if (_hpProgress) {
      _hpProgress->minValue = 0;
      _hpProgress->interactable = false;
    }
    if (Need(hp, "oHPProgressText")) _hpProgressText = Util::Get<Text>(hp, "oHPProgressText");
    if (Need(hp, "oTextName")) _name = Util::Get<Text>(hp, "oTextName");
    // Panels without a level text are common: the level then shows nowhere, unlogged.
    if (Util::Child(hp, "oTextLevel")) _level = Util::Get<Text>(hp, "oTextLevel");
    if (Need(hp, "oFightPowerContent/oFightPowerText")) _power = Util::Get<Text>(hp, "oFightPowerContent/oFightPowerText");
    // 8. sprite numbers
    _powerNumText = NumTextPool::Get();
    GameObject* powerParent = Need(hp, "oFightPowerContent");
    _powerNumText->init(NumTextType::ePowerChange, powerParent ? powerParent->transform() : nullptr, Vector3{5, 1, 0});
    _powerNumText->setScale(0.5f);
    _powerNumText->setSpacing(-17);
    _vipNumText = NumTextPool::Get();
    GameObject* vipParent = Need(hp, "oImgVip/oVipNumGrp");
    _vipNumText->init(NumTextType::eVip2, vipParent ? vipParent->transform() : nullptr, Vector3{});
    _vipNumText->layoutToCenter(0, -16);
  }
  // 9. HP and power
  if (actor && actor->battleModule) SetHp(actor->battleModule->CurrentHP(), actor->battleModule->MaxHP());
  UpdatePower();
  // 10. right-top panel
  if (rt) {
    if (Need(rt, "oPosText")) _posText = Util::Get<Text>(rt, "oPosText");
    if (Need(rt, "oMapName")) _mapName = Util::Get<Text>(rt, "oMapName");
    SetMapNameById(LogicManager::sceneId);
    _mapPanel = Ref<GameObject>(Need(rt, "oMapPanel"));
  }
  // 11. camera
  SetCameraTarget();
  // 12. controls, in update order
  joyControl = AddControl<JoyControl>();
  if (joyControl) {
    joyControl->SetJoyBallBorder(ball, border);
    joyControl->OnJoyStickMove =
        MakeDelegate<JoyControl::JoyStickMove>([this](int32_t id, Vector2 p) { JoyStickMove(id, p); }, this);
    joyControl->OnJoyStickStop = MakeDelegate<JoyControl::JoyStickStop>([this] { JoyStickStop(); }, this);
    joyControl->OnJoyStickMoveOutRadius =
        MakeDelegate<JoyControl::JoyStickMoveOutRadius>([this](Vector2 v) { JoyStickMoveOutRadius(v); }, this);
    joyControl->Enable(false, 0);
  }
  if (Ref<TouchControl> touch = AddControl<TouchControl>()) {
    touch->OnClick = MakeDelegate<TouchControl::Touch>([this](float x, float y) { OnClick(x, y); }, this);
    touch->OnTouchFingerBegin = MakeDelegate<TouchControl::TouchFingerBegin>(
        [this](int32_t id, float x, float y) { OnTouchFingerBegin(id, x, y); }, this);
    touch->OnTouchFingerMove = MakeDelegate<TouchControl::TouchFingerMove>(
        [this](int32_t id, float x, float y) { OnTouchFingerMove(id, x, y); }, this);
    touch->OnTouchFingerEnd = MakeDelegate<TouchControl::TouchFingerEnd>(
        [this](int32_t id, float x, float y) { OnTouchFingerEnd(id, x, y); }, this);
    touch->OnTouchZoom = MakeDelegate<TouchControl::TouchZoom>([this](float d) { Zoom(d); }, this);
    touch->OnTouchZoomCancel = MakeDelegate<TouchControl::TouchZoomCancel>([this] { ZoomCancel(); }, this);
  }
  if (Ref<SkillControl> skill = AddControl<SkillControl>()) {
    skill->InitWithObject(sp ? sp->transform() : nullptr);
    skill->OnSkillFire = [this](EControl e, bool fire) { SkillFire(e, fire); };
  }
  if (Ref<KeyboardControl> keys = AddControl<KeyboardControl>()) {
    keys->OnKeyboardMove = MakeDelegate<KeyboardControl::KeyboardMove>([this](Vector3 p) { JoyStickMove(p); }, this);
    keys->OnKeyboardStop = MakeDelegate<KeyboardControl::KeyboardStop>([this] { JoyStickStop(); }, this);
  }
  // 13. the scripts show the panel
  Show(bp, false);
  // 14. buttons that act on the local player directly
  auto switchTarget = [] {
    SettingManager* s = Settings();
    ActorMgr::SwitchTarget(false, s ? s->target_select() : 1);
  };
  if (sp) {
    if (GameObject* g = Need(sp, "oSkillMain/oImgTabBg"))
      OnPointer(g, EventTriggerType::PointerClick, [switchTarget, g = Ref<GameObject>(g)](const Ref<Object>&) {
        switchTarget();
        Show(g.Get(), false);
      });
    if (GameObject* g = Need(sp, "oSkillMain/oImgNewTabBg"))
      OnPointer(g, EventTriggerType::PointerClick, [switchTarget, g = Ref<GameObject>(g)](const Ref<Object>&) {
        switchTarget();
        Show(g.Get(), true);
      });
    if (GameObject* g = Need(sp, "oSkillMain/oImgSitBg"))
      OnPointer(g, EventTriggerType::PointerClick, [](const Ref<Object>&) {
        if (LocalPlayer* lp = Local()) lp->Sitdown();
      });
    if (GameObject* g = Need(sp, "oImgHorseBg"))
      OnPointer(g, EventTriggerType::PointerClick, [g = Ref<GameObject>(g)](const Ref<Object>&) {
        if (LocalPlayer* lp = Local(); lp && playerCalls.mountOperate) playerCalls.mountOperate(lp);
        Show(g.Get(), true);
      });
    if (GameObject* g = Need(sp, "oGrpDoubleRide/oImgHorseBg"))
      OnPointer(g, EventTriggerType::PointerClick, [](const Ref<Object>&) {
        if (LocalPlayer* lp = Local(); lp && playerCalls.mountOperate) playerCalls.mountOperate(lp);
      });
  }
  if (Alive(joyPanel))
    if (GameObject* g = Need(joyPanel.Get(), "oImgHorseBg"))
      OnPointer(g, EventTriggerType::PointerClick, [g = Ref<GameObject>(g)](const Ref<Object>&) {
        if (LocalPlayer* lp = Local(); lp && playerCalls.mountOperate) playerCalls.mountOperate(lp);
        Show(g.Get(), false);
      });
  if (bp)
    if (GameObject* g = Need(bp, "oImgAutoBg")) {
      OnPointer(g, EventTriggerType::PointerClick, Guard(this, [this](const Ref<Object>&) {
        if (LocalPlayer* lp = Local()) SwitchAutoFight(lp);
      }));
      _autoImg = Ref<GameObject>(Need(g, "oImgAuto"));
      _manualImg = Ref<GameObject>(Need(g, "oImgManual"));
      Show(_autoImg.Get(), true);
      Show(_manualImg.Get(), false);
      autoBtnTrans = g->GetComponent<RectTransform>();
    }
  // 15. buff and skill rows
  Transform* bpt = bp ? bp->transform() : nullptr;
  actorBuff->Init(owner, bpt);
  actorSkill->Init(owner, bpt);
  // 16. the transformation and special buttons
  actorChangeShow->InitUI(sp ? Need(sp, "oSkillMain/oImgChangeNormal") : nullptr, "Normal");
  actorChangeShow->SetSkill5Pos(actorSkill->GetBtnOrgPos(4));
  actorSpecialSkill->InitUI(sp ? Need(sp, "oSkillMain/oImgSillSpecial") : nullptr, "Special");
  actorSpecialSkill->SetSkill6Pos(actorSkill->GetBtnOrgPos(5));
  // 17.
  SetOnBattle(true, true);
  arenaTopHead = MakeRef<ArenaTopHead>();
}

// ----- per frame -----

void ActorController::UpdateController(float time) {
  for (size_t i = 0; i < _listControl.size(); ++i)
    if (Control* c = _listControl[i].Get(); Alive(c) && c->enabled()) c->UpdateControl();
  if (auto* lp = dynamic_cast<LocalPlayer*>(owner); lp && lp->skillModule() && time >= updateCDTime + 0.2f) {
    updateCDTime = time;
    actorSkill->updateSkillCDState(time, lp->skillModule());
  }
  actorBuff->UpdateBuffs();
  updateJumpCD();
  actorChangeShow->UpdateChangeShowCD(time);
  actorSpecialSkill->UpdateSpecialCD();
  if (time >= updateMapPosTime + 0.5f) {
    updateMapPosTime = time;
    if (LocalPlayer* lp = Local()) {
      Vector3 p = lp->GetPositon();
      SetMapPos(HudValues::SaturatingInt32(p.x), HudValues::SaturatingInt32(p.z));
    }
  }
  if (_zoomStartTime != 0) {
    if (time < _zoomStartTime + _zoomTime)
      _Zoom(static_cast<float>(_zoomDir) * Time::deltaTime() * (_zoomSpeedV0 + _zoomAcce * (time - _zoomStartTime)));
    else
      _zoomStartTime = 0;
  }
  if (Util::GetTouchCount() == 0 && joyStickDown) OnJoyPanelUp();
}

// ----- display -----

void ActorController::SetHp(int64_t cur, int64_t max) {
  if (!_hpProgress) return;
  _hpProgress->SetValue(HudValues::HpFill(cur, max));
  if (_hpProgressText) _hpProgressText->text = fmt::format("{}/{}", cur, max);
}

void ActorController::SetHuDun(int64_t cur, int64_t max) {
  if (!oHuDunSlider) return;
  if (cur == 0 || max == 0) {
    oHuDunSlider->SetValue(0);
    return;
  }
  float v = static_cast<float>(cur) / static_cast<float>(max) + 0.01f;
  oHuDunSlider->SetValue(v > 0.04f ? v : 0.04f);
}

void ActorController::SetMapPos(int32_t x, int32_t y) {
  if (x == _lastPosX && y == _lastPosY) return;
  _lastPosX = x;
  _lastPosY = y;
  if (!_posText) return;
  // In place: the text keeps its storage as the player walks.
  char buf[32];
  const auto r = fmt::format_to_n(buf, sizeof buf, "{},{}", x, y);
  _posText->text.assign(buf, r.out);
}

void ActorController::SetMapNameById(int32_t id) {
  if (!_mapName) return;
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const auto* info = p ? p->GetSceneInfo(id) : nullptr;
  _mapName->text = info ? info->sName : std::string();
}

void ActorController::SetMapName(const std::string& name) {
  if (_mapName) _mapName->text = name;
}

void ActorController::SetName(const std::string& name) {
  if (_name) _name->text = name;
}

void ActorController::SetLevel(uint32_t level) {
  if (_level) _level->text = std::to_string(level);
}

void ActorController::UpdatePower() {
  Ref<Object> answer = Util::PCallMethod("", "GetFightPower");
  int64_t power = 0;
  // Not a number, NaN and out-of-range answers get defined values.
  if (answer && !dynamic_cast<Boxed<bool>*>(answer.Get()) && !dynamic_cast<Boxed<std::string>*>(answer.Get()))
    if (auto d = Convert::ToDouble(answer.Get())) power = HudValues::SaturatingInt64(*d);
  if (_powerNumText) _powerNumText->setNumber(power);
}

void ActorController::SetVipLvl(int32_t n) {
  if (_vipNumText) _vipNumText->setNumber(n);
}

void ActorController::ReleaseAutoFightEffect() {
  if (autoFightEffect) HudServices::DestroyEffect(autoFightEffect.Get());
  autoFightEffect.Reset();
}

void ActorController::OnAutoFightChange(bool on) {
  if (on) {
    Show(_autoImg.Get(), false);
    Show(_manualImg.Get(), true);
    if (autoFightEffect || !autoBtnTrans) return;
    Ref<RectTransform> button = autoBtnTrans;
    autoFightEffect = HudServices::PlayEffect(613, button.Get(), [button](UIEffectInstance* e) {
      if (!e || !Alive(button)) return;
      e->SetUIParent(button.Get());
      if (Transform* t = e->GetTransform()) t->SetSiblingIndex(0);
    });
    if (autoFightEffect) autoFightEffect->SetAutoDestroy(false);
  } else {
    Show(_autoImg.Get(), true);
    Show(_manualImg.Get(), false);
    ReleaseAutoFightEffect();
  }
}

void ActorController::SetOnBattle(bool value, bool force) {
  if (value == _isOnBattle && !force) return;
  _isOnBattle = value;
  Show(skillPanel.Get(), value);
  Util::PCallMethod("", "ChangeBattleMode", Util::ScriptArgs{Box(value)});
}

void ActorController::updateJumpCD() {
  LocalPlayer* lp = Local();
  if (!lp || Util::IsZero(lp->JumpCD)) return;
  float now = Time::time();
  if (lp->JumpCD < now) {
    if (_jumpMasks) _jumpMasks->SetFillAmount(0);
    lp->JumpCD = 0;
    return;
  }
  float total = AttrDataProvider::JumpCfg ? AttrDataProvider::JumpCfg->nJumpCD : 0;
  if (_jumpMasks) _jumpMasks->SetFillAmount(total > 0 ? (lp->JumpCD - now) / total : 0);
}

// ----- skill forwards -----

void ActorController::UpdateSkillIcon(uint32_t index, uint32_t skillId) {
  if (index == 0 || index > 12 || index == static_cast<uint32_t>(ActorChangeSkillConst::Birth_Skill_Index)) return;
  actorSkill->UpdateSkillIcon(index, skillId);
  if (index == 5) {
    actorChangeShow->ResetButtonPos();
    actorSpecialSkill->ResetButtonPos();
  }
}

void ActorController::UpdateFightReadyInfo(uint32_t index, uint32_t skillId) {
  if (index >= 1 && index <= 12) actorSkill->UpdateFightReadyInfo(index, skillId);
}

void ActorController::SetShowState(bool bChange) {
  actorSkill->SetShowState(bChange);
  if (Alive(oImgNormalHit)) {
    if (bChange && Util::IsValidLocalPos(oImgNormalHit->transform())) normalHitPos_ = oImgNormalHit->transform()->localPosition();
    if (bChange)
      Util::SetInvalidLocalPos(oImgNormalHit->transform());
    else if (!Util::IsValidLocalPos(oImgNormalHit->transform()))
      oImgNormalHit->transform()->SetLocalPosition(normalHitPos_);
  }
  actorChangeShow->SetShowState(bChange);
  if (bChange)
    for (int e = Control::eSkill1; e <= Control::eSkill6; ++e) SetKeyUp(static_cast<EControl>(e));
  else
    for (int e = Control::eSkill7; e <= Control::eSkill9; ++e) SetKeyUp(static_cast<EControl>(e));
}

void ActorController::SetChangeShowOpenState(bool bOpen) { actorChangeShow->SetChangeShowOpenState(bOpen, oImgSill5Rect.Get()); }

void ActorController::UpdateChangePreCD(bool bOpen, uint32_t nPreCD, uint32_t nTotalPreCD) {
  actorChangeShow->UpdateChangePreCD(bOpen, nPreCD, nTotalPreCD, oImgSill5Rect.Get());
}

void ActorController::OnUpdateSpecialSkillId() { actorSpecialSkill->updateSkillState(oImgSill6Rect.Get()); }

void ActorController::SetMainPanelOrder() { actorChangeShow->SetSortLayer(); }

// ----- target head and arena -----

void ActorController::SetTargetHp(int64_t cur, int64_t max) {
  if (bShowTargetHead && targetHead) targetHead->SetTargetHp(cur, max);
}

void ActorController::SetTargetHuDun(int64_t cur, int64_t max) {
  if (bShowTargetHead && targetHead) targetHead->SetTargetHuDun(cur, max);
}

void ActorController::SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& actorName, int32_t level,
                                    const std::string& assetPath, const std::string& assetName, int32_t nJob,
                                    uint32_t actorId) {
  if (bShowTargetHead && targetHead)
    targetHead->SetTargetInfo(globalId, actorType, actorName, level, assetPath, assetName, nJob, false, actorId);
}

void ActorController::ClearTargetInfo(bool isDie) {
  if (targetHead) targetHead->ClearTargetInfoEx(isDie);
}

ArenaTopHead* ActorController::GetArenaTopHead() {
  if (!arenaTopHead) arenaTopHead = MakeRef<ArenaTopHead>();
  return arenaTopHead.Get();
}

void ActorController::SetArenaTopHeadUIObj(GameObject* obj, uint32_t nDstGlobalId) {
  bShowArenaTopHead = true;
  ArenaTopHead* a = GetArenaTopHead();
  a->_oArenaTopHead = Ref<GameObject>(obj);
  a->_nDstGlobalId = nDstGlobalId;
  a->InitUI();
}

void ActorController::SetArenaTopHeadHp(uint32_t id, int64_t cur, int64_t max) {
  if (!bShowArenaTopHead || !arenaTopHead) return;
  LocalPlayer* lp = Local();
  if (lp && id == lp->globalId())
    arenaTopHead->SetSrcHp(cur, max);
  else if (id == arenaTopHead->GetDstGlobalId())
    arenaTopHead->SetDstHp(cur, max);
}

void ActorController::DelArenaTopHeadUIObj() {
  bShowArenaTopHead = false;
  if (arenaTopHead) arenaTopHead->Dispose();
  arenaTopHead.Reset();
}

// ----- camera -----

void ActorController::SetCameraTarget() {
  if (!Alive(_offset) || !Alive(LogicManager::cameraRoot)) return;
  Ref<AttachCamera> cam = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  if (!cam) return;
  _camera = cam;
  _camera->SetTarget(_offset->transform());
}

void ActorController::SetCameraOffsetPosY(float y) {
  if (Alive(_offset)) _offset->transform()->SetLocalPosition(Vector3{0, y, 0});
}

void ActorController::SetCameraLogicForceFollow(bool) {
  // The flag is on from the camera's creation; the request only confirms it.
  if (Alive(_camera)) _camera->logic_force_follow = true;
}

void ActorController::DupCameraDisableRotate() {
  if (Alive(_camera)) _camera->bDisableRotate = true;
}

// ----- recording mode, mini-map, transfer -----

namespace {
TouchControl* FirstTouch(const std::vector<Ref<Control>>& list) {
  for (const Ref<Control>& c : list)
    if (auto* t = dynamic_cast<TouchControl*>(c.Get())) return t;
  return nullptr;
}
void SetUiMask(int32_t mask) {
  if (Camera* c = LogicManager::UiCamera()) c->cullingMask = mask;
}
}  // namespace

void ActorController::ChangeRecmButton() {
  TouchControl* touch = FirstTouch(_listControl);
  if (Alive(recmButton) && recmButton->activeSelf()) {
    Show(recmButton.Get(), false);
    Show(resetRecmButton.Get(), false);
    SetUiMask(0x20);
    Show(oScreenRecordJoyGo.Get(), false);
    if (touch) touch->SetEnabled(true);
  } else {
    Show(recmButton.Get(), true);
    Show(resetRecmButton.Get(), true);
    SetUiMask(0x20020);
    Show(oScreenRecordJoyGo.Get(), true);
    if (Alive(oScreenRecordJoyGo) && !oScreenRecordJoyGo->GetComponent<ScreenRecordJoy>())
      oScreenRecordJoyGo->AddComponent<ScreenRecordJoy>();
    if (touch) touch->SetEnabled(false);
  }
}

void ActorController::OnRecordClick() {
  _isOnRec = !_isOnRec;
  SetUiMask(_isOnRec ? 0x20000 : 0x20020);
  if (Alive(recmButton))
    if (Ref<Text> t = Util::Get<Text>(recmButton.Get(), "Text")) t->text = _isOnRec ? "退出" : "录制";
}

void ActorController::SetLittleMap(MapComponent* mapComp) {
  if (!Alive(mapComp)) return;
  Ref<GameObject> little = GameObject::Find("LittleMap");
  if (!Alive(little)) return;
  if (Ref<GameObject> info = GameObject::Find("MapInfo"); Alive(info))
    if (Ref<MapInfo> mi = info->GetComponent<MapInfo>()) mapComp->SetMapInfo(mi.Get());
  Ref<Image> img = little->GetComponent<Image>();
  mapComp->LoadBg(img.Get());
}

void ActorController::OnReadyForRun() {
  if (Alive(_mapComponent)) _mapComponent->SetSceneId(LogicManager::sceneId);
}

void ActorController::OnRenderForRun() {
  if (Alive(_mapComponent)) _mapComponent->OnRenderForRun();
}

void ActorController::CheckTranfer(bool stopPathing) {
  if (!bTransfer) return;
  Util::PCallMethod("", "CloseTransfer");
  if (!stopPathing) return;
  if (LocalPlayer* lp = Local()) {
    lp->StopPathing();
    if (playerCalls.followPause) playerCalls.followPause(lp, 2);
  }
}

void ActorController::Destroy() {
  if (subscribed_) {
    AppFacade* f = AppFacade::Instance();
    if (auto em = f ? f->GetManager<EventManager>(ManagerName::Event) : Ref<EventManager>(); Alive(em))
      em->RemoveEventListener(EventName::OnSceneReady, EventHandler::Bind(this, &ActorController::OnSceneReadyEvent));
    subscribed_ = false;
  }
  ReleaseAutoFightEffect();
  if (targetHead) targetHead->Dispose();
  targetHead.Reset();
  if (arenaTopHead) arenaTopHead->Dispose();
  arenaTopHead.Reset();
}

// ----- key table -----

void ActorController::SetKeyDown(EControl e) {
  if (e < 0 || e >= Control::eControlCount) return;
  float& entry = controlState[static_cast<size_t>(e)];
  if (entry != 0) return;
  // The first frame's time is 0; a press then still reads as down.
  entry = std::max(Time::time(), 1e-6f);
  cacheReleaseSkill = e;
}

void ActorController::SetKeyUp(EControl e) {
  if (e >= 0 && e < Control::eControlCount) controlState[static_cast<size_t>(e)] = 0;
}

bool ActorController::IsKeyDown(EControl e) const {
  return e >= 0 && e < Control::eControlCount && controlState[static_cast<size_t>(e)] > 0;
}

void ActorController::ClearControlState() {
  controlState.fill(0);
  cacheReleaseSkill = Control::eNone;
}

Control::EControl ActorController::GetLastInputAttackKey() {
  if (EnableAttackControlRefer < 0) return Control::eNone;
  EControl best = Control::eNone;
  float bestTime = 0;
  for (int v = Control::eSkillNormal; v <= Control::eSkillJump; ++v) {
    float t = controlState[static_cast<size_t>(v)];
    if (t > bestTime) {
      best = static_cast<EControl>(v);
      bestTime = t;
      cacheReleaseSkill = Control::eNone;
    }
  }
  return best;
}

void ActorController::SkillFire(EControl index, bool fire) {
  if (fire) {
    SetKeyDown(index);
    CheckTranfer(false);
  } else {
    SetKeyUp(index);
  }
}

// ----- joystick -----

void ActorController::OnJoyPanelDown(const PointerEventData* data) {
  if (!data || !oJoyPanelTf || !oJoyBorderTf) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(oJoyPanelTf.Get(), data->position, LogicManager::UiCamera(),
                                                                local))
    return;
  oJoyBorderTf->SetAnchoredPosition(Vector2{local.x - joySizeDelta.x / 2, local.y - joySizeDelta.y / 2});
  if (joyControl) joyControl->Enable(true, data->pointerId);
  LimitJoyBorderPos();
  joyStickDown = true;
}

void ActorController::OnJoyPanelUp() {
  if (joyControl) joyControl->Enable(false, 0);
  if (oJoyBorderTf) oJoyBorderTf->SetAnchoredPosition(joyOriPos);
  joyStickDown = false;
}

void ActorController::clearDownState() {
  if (joyStickDown) OnJoyPanelUp();
}

void ActorController::JoyStickMove(int32_t fingerId, Vector2 pos) {
  if (PlotPlaying()) return;
  JoyDesMovePos = Vector3{pos.x, 0, pos.y};
  SetKeyDown(Control::eJoyMove);
  joyStickFingerId = fingerId;
  controlByJoyStick = true;
}

void ActorController::JoyStickStop() {
  if (PlotPlaying()) return;
  SetKeyUp(Control::eJoyMove);
  controlByJoyStick = false;
  // While auto-fighting, where the stick stopped becomes the fight's anchor.
  if (LocalPlayer* lp = Local()) lp->CheckResetAutoFightPos();
}

void ActorController::StopJoyStick() {
  SetKeyUp(Control::eJoyMove);
  controlByJoyStick = false;
}

void ActorController::JoyStickMoveOutRadius(Vector2 outVec) {
  SettingManager* s = Settings();
  if (!s || !s->stick_dynamic() || !oJoyBorderTf) return;
  oJoyBorderTf->SetAnchoredPosition(oJoyBorderTf->anchoredPosition() + outVec);
  LimitJoyBorderPos();
}

void ActorController::LimitJoyBorderPos() {
  if (!joyControl || !joyControl->enabled() || !oJoyBorderTf) return;
  Camera* ui = LogicManager::UiCamera();
  if (!ui) return;
  Vector3 sp = ui->WorldToScreenPoint(oJoyBorderTf->position());
  float r = _maxJoyRadius;
  float halfW = static_cast<float>(Screen::width() / 2);
  float h = static_cast<float>(Screen::height());
  float x = sp.x, y = sp.y;
  if (sp.x - r < 0)
    x = r;
  else if (sp.x + r > halfW)
    x = halfW - r;
  if (sp.y - r < 0)
    y = r;
  else if (sp.y + r > h)
    y = h - r;
  if (x == sp.x && y == sp.y) return;
  oJoyBorderTf->SetPosition(ui->ScreenToWorldPoint(Vector3{x, y, 1}));
}

// ----- camera gestures -----

void ActorController::OnTouchFingerBegin(int32_t fingerId, float x, float y) {
  if (controlByJoyStick && fingerId == joyStickFingerId) return;
  curTouchFingerId = fingerId;
  OnMoveCameraBegin(x, y);
}

void ActorController::OnTouchFingerMove(int32_t fingerId, float x, float y) {
  if (controlByJoyStick && fingerId == joyStickFingerId) return;
  if (fingerId != curTouchFingerId) return;
  OnMoveCamera(x, y);
}

void ActorController::OnMoveCameraBegin(float x, float y) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if ((x <= w / 2 && y <= h / 2) || _zoom) return;
  cameraStartX = x;
  cameraStartY = y;
  cameraStart = true;
}

void ActorController::OnMoveCamera(float x, float y) {
  if (!Alive(_camera) || !cameraStart) return;
  float w = static_cast<float>(std::max(Screen::width(), 1)), h = static_cast<float>(std::max(Screen::height(), 1));
  float dx = (x - cameraStartX) * 360 / w;
  if (_isOnRec) {
    float dy = (cameraStartY - y) * 360 / h;
    if (std::fabs(dx) > std::fabs(dy)) {
      cameraStartX = x;
      _camera->Rotate(CameraRotateInfo::Axis::eY, std::clamp(dx, -360.0f, 360.0f), 0);
    } else {
      cameraStartY = y;
      _camera->Rotate(CameraRotateInfo::Axis::eX, dy, 1);
    }
    return;
  }
  cameraStartX = x;
  _camera->Rotate(CameraRotateInfo::Axis::eY, std::clamp(dx, -360.0f, 360.0f), 0);
  if (shiftDown) {
    float dy = (cameraStartY - y) * 360 / h;
    cameraStartY = y;
    _camera->Rotate(CameraRotateInfo::Axis::eX, dy, 1);
  }
}

// ----- zoom and taps -----

void ActorController::Zoom(float distance) {
  if (_Zoom(distance)) _zoom = true;
}

void ActorController::ZoomCancel() {
  _zoom = false;
  _zoomStartTime = Time::time();
}

bool ActorController::_Zoom(float distance) {
  if (controlByJoyStick) return false;
  LogicManager::Zoom(distance, -distance);
  _zoomDir = distance > 0 ? 1 : -1;
  return true;
}

void ActorController::OnClick(float x, float y) {
  if (LocalPlayer* lp = Local(); lp && playerCalls.moveByTouch) playerCalls.moveByTouch(lp, Vector2{x, y});
}

void ActorController::TouchMove(float x, float y) {
  if (controlByJoyStick) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Ray ray = cam->ScreenPointToRay(Vector3{x, y, 0});
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(), -1)) return;
  auto* col = dynamic_cast<Component*>(hit.collider);
  if (col && col->gameObject() && col->gameObject()->CompareTag("Actor")) return;
  float hw = static_cast<float>(Screen::width() / 2), hh = static_cast<float>(Screen::height() / 2);
  JoyDesMovePos = Vector3{x - hw, 0, y - hh}.normalized();
  SetKeyDown(Control::eJoyMove);
}

}  // namespace OvyraExtend
