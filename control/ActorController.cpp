// The HUD's build step: the battle panel and its parts found, the controls added and their
// listeners wired; and its subscription to the scene's readiness.
#include "control/ActorController.h"

#include "actors/ActorMgr.h"
#include "control/ActorControllerParts.h"
#include "control/AttachCamera.h"
#include "control/JoyControl.h"
#include "control/KeyboardControl.h"
#include "control/LocalPlayer.h"
#include "control/SkillButtonControl.h"
#include "control/TouchControl.h"
#include "engine/GameObject.h"
#include "framework/EventManager.h"
#include "framework/EventName.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/Util.h"
#include "engine/core/ProcessState.h"
#include "fx/SettingManager.h"
#include "net/LogicManager.h"
#include "skills/BattleModule.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using HudParts::Local;
using HudParts::Settings;
using HudParts::Show;

OVYRA_TYPE_IMPL(ActorController, BaseComponent, "", kGameModule, kTypeNone)

namespace {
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
    _powerNumText->init(NumTextType::ePowerChange, powerParent ? powerParent->transform() : nullptr, Vector2{5, 1});
    _powerNumText->setScale(0.5f);
    _powerNumText->setSpacing(-17);
    _vipNumText = NumTextPool::Get();
    GameObject* vipParent = Need(hp, "oImgVip/oVipNumGrp");
    _vipNumText->init(NumTextType::eVip2, vipParent ? vipParent->transform() : nullptr, Vector2{});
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
        if (LocalPlayer* lp = Local()) lp->OnMountOperater();
        Show(g.Get(), true);
      });
    if (GameObject* g = Need(sp, "oGrpDoubleRide/oImgHorseBg"))
      OnPointer(g, EventTriggerType::PointerClick, [](const Ref<Object>&) {
        if (LocalPlayer* lp = Local()) lp->OnMountOperater();
      });
  }
  if (Alive(joyPanel))
    if (GameObject* g = Need(joyPanel.Get(), "oImgHorseBg"))
      OnPointer(g, EventTriggerType::PointerClick, [g = Ref<GameObject>(g)](const Ref<Object>&) {
        if (LocalPlayer* lp = Local()) lp->OnMountOperater();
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

static const bool kActorControllerDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "hud panels", OvyraEngine::ProcessState::Layer::World, ActorController::battlePanel, ActorController::joyPanel,
    ActorController::skillPanel, ActorController::headPanel, ActorController::rightTopPanel,
    ActorController::recmButton, ActorController::resetRecmButton, ActorController::oScreenRecordJoyGo);
}  // namespace OvyraExtend
