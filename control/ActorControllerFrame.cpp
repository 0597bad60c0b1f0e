// The HUD's per-frame step and what it shows: bars, texts, the skill rows' forwards, the
// target and arena heads, the camera's target, recording mode, the mini-map and transfers.
#include "control/ActorController.h"

#include <fmt/format.h>

#include "control/ActorControllerParts.h"
#include "control/ActorControllerValues.h"
#include "control/AttachCamera.h"
#include "control/JoyStick.h"
#include "control/LocalPlayer.h"
#include "control/TouchControl.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "fx/UIEffectManager.h"
#include "net/LogicManager.h"
#include "scene/SceneDataProvider.h"
#include "skills/AttrDataProvider.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using HudParts::Local;
using HudParts::Show;

// ----- per frame -----

void ActorController::UpdateController(float time) {
  // Indexing with a fresh size each turn keeps the loop valid if a control adds another one while
  // updating, which could reallocate the vector and break an iterator. Destroyed or disabled
  // controls are passed over.
  for (size_t i = 0; i < _listControl.size(); ++i)
    if (Control* c = _listControl[i].Get(); Alive(c) && c->enabled()) c->UpdateControl();
  // Skill cooldowns are redrawn at most five times a second. A player without a skill module is
  // skipped and leaves the timer alone, so the first update comes as soon as the module is there.
  if (auto* lp = dynamic_cast<LocalPlayer*>(owner); lp && lp->skillModule() && time >= updateCDTime + 0.2f) {
    updateCDTime = time;
    actorSkill->updateSkillCDState(time, lp->skillModule());
  }
  actorBuff->UpdateBuffs();
  updateJumpCD();
  actorChangeShow->UpdateChangeShowCD(time);
  actorSpecialSkill->UpdateSpecialCD();
  // Twice a second is enough for the position text. The map's two axes are the world's x and z,
  // height being left out, and values beyond the 32-bit range are clamped rather than cast.
  if (time >= updateMapPosTime + 0.5f) {
    updateMapPosTime = time;
    if (LocalPlayer* lp = Local()) {
      Vector3 p = lp->GetPositon();
      SetMapPos(HudValues::SaturatingInt32(p.x), HudValues::SaturatingInt32(p.z));
    }
  }
  // Carries the zoom on for 0.3 seconds after ZoomCancel, in the direction of the last zoom. For
  // example, 0.1 seconds in, the speed is 1 + 7.78 * 0.1 = 1.78, and a 0.02-second frame zooms by
  // about 0.036. While the stick is in use _Zoom refuses the step, but the time still runs out.
  if (_zoomStartTime != 0) {
    if (time < _zoomStartTime + _zoomTime)
      _Zoom(static_cast<float>(_zoomDir) * Time::deltaTime() * (_zoomSpeedV0 + _zoomAcce * (time - _zoomStartTime)));
    else
      _zoomStartTime = 0;
  }
  // If the panel's up event never arrives, the stick would stay down; once no touch is left it is
  // released here.
  if (Util::GetTouchCount() == 0 && joyStickDown) OnJoyPanelUp();
}

// ----- display -----

void ActorController::SetHp(int64_t cur, int64_t max) {
  // The bar is the condition for both widgets: without it the text is not written either.
  if (!_hpProgress) return;
  _hpProgress->SetValue(HudValues::HpFill(cur, max));
  if (_hpProgressText) _hpProgressText->text = fmt::format("{}/{}", cur, max);
}

void ActorController::SetHuDun(int64_t cur, int64_t max) {
  if (!oHuDunSlider) return;
  // Either value at zero empties the bar, which also keeps the division below from dividing by
  // zero.
  if (cur == 0 || max == 0) {
    oHuDunSlider->SetValue(0);
    return;
  }
  // One percent is added and the result is held at 0.04 or more, so that a nearly spent shield
  // still shows. With 10 of 1000 the sum is 0.02 and the bar gets 0.04; with 500 of 1000 it gets
  // 0.51.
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
  // Two 32-bit integers and the comma take at most 23 characters, so the 32-byte buffer cannot cut
  // the text short. No terminator is written; r.out marks the end.
  const auto r = fmt::format_to_n(buf, sizeof buf, "{},{}", x, y);
  _posText->text.assign(buf, r.out);
}

void ActorController::SetMapNameById(int32_t id) {
  if (!_mapName) return;
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const auto* info = p ? p->GetSceneInfo(id) : nullptr;
  // An unknown scene, or no data provider, blanks the name instead of leaving the previous
  // scene's.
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
  // Stays 0 when the script gives no answer, a bool or a string, and is written in those cases
  // too, so an old number doesn't linger.
  int64_t power = 0;
  // Not a number, NaN and out-of-range answers get defined values.
  if (answer && !dynamic_cast<Boxed<bool>*>(answer.Get()) && !dynamic_cast<Boxed<std::string>*>(answer.Get()))
    if (auto d = Convert::ToDouble(answer.Get())) power = HudValues::SaturatingInt64(*d);
  if (_powerNumText) _powerNumText->setNumber(power);
}

void ActorController::SetVipLvl(int32_t n) {
  if (_vipNumText) _vipNumText->setNumber(n);
}

// Resetting the reference matters as much as destroying the effect: OnAutoFightChange starts a new
// one only when it is empty.
void ActorController::ReleaseAutoFightEffect() {
  if (autoFightEffect) HudServices::DestroyEffect(autoFightEffect.Get());
  autoFightEffect.Reset();
}

void ActorController::OnAutoFightChange(bool on) {
  if (on) {
    Show(_autoImg.Get(), false);
    Show(_manualImg.Get(), true);
    if (autoFightEffect || !autoBtnTrans) return;
    // The callback captures its own reference to the button and not this, so it doesn't depend on
    // the HUD still existing when it runs. It checks that the button is alive before attaching the
    // effect as its first child.
    Ref<RectTransform> button = autoBtnTrans;
    autoFightEffect = HudServices::PlayEffect(613, button.Get(), [button](UIEffectInstance* e) {
      if (!e || !Alive(button)) return;
      e->SetUIParent(button.Get());
      if (Transform* t = e->GetTransform()) t->SetSiblingIndex(0);
    });
    // With auto-destroy off, the effect lasts until ReleaseAutoFightEffect ends it.
    if (autoFightEffect) autoFightEffect->SetAutoDestroy(false);
  } else {
    Show(_autoImg.Get(), true);
    Show(_manualImg.Get(), false);
    ReleaseAutoFightEffect();
  }
}

void ActorController::SetOnBattle(bool value, bool force) {
  // Without force an unchanged value does nothing; with it, the panel's visibility and the
  // script's battle mode are applied again.
  if (value == _isOnBattle && !force) return;
  _isOnBattle = value;
  Show(skillPanel.Get(), value);
  Util::PCallMethod("", "ChangeBattleMode", Util::ScriptArgs{Box(value)});
}

void ActorController::updateJumpCD() {
  LocalPlayer* lp = Local();
  // JumpCD holds the moment the cooldown ends, not its length, and 0 means none is running.
  // Clearing it once that moment has passed makes later frames leave here without touching the
  // mask.
  if (!lp || Util::IsZero(lp->JumpCD)) return;
  float now = Time::time();
  if (lp->JumpCD < now) {
    if (_jumpMasks) _jumpMasks->SetFillAmount(0);
    lp->JumpCD = 0;
    return;
  }
  float total = AttrDataProvider::JumpCfg ? AttrDataProvider::JumpCfg->nJumpCD : 0;
  // The mask shows the share still to wait: ending at 12.0, with now at 10.5 and a total of 3, it
  // is filled by 0.5. A missing or zero total gives an empty mask.
  if (_jumpMasks) _jumpMasks->SetFillAmount(total > 0 ? (lp->JumpCD - now) / total : 0);
}

// ----- skill forwards -----

void ActorController::UpdateSkillIcon(uint32_t index, uint32_t skillId) {
  // Accepts slots 1 to 12 except 10. Since index is unsigned, a negative value passed by a caller
  // arrives as a huge number and is rejected too.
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
    // The button is hidden by moving it to an invalid position. Its place is saved only while that
    // place is valid, so a second call with true cannot overwrite the saved position with the
    // hidden one.
    if (bChange && Util::IsValidLocalPos(oImgNormalHit->transform())) normalHitPos_ = oImgNormalHit->transform()->localPosition();
    if (bChange)
      Util::SetInvalidLocalPos(oImgNormalHit->transform());
    else if (!Util::IsValidLocalPos(oImgNormalHit->transform()))
      oImgNormalHit->transform()->SetLocalPosition(normalHitPos_);
  }
  actorChangeShow->SetShowState(bChange);
  // Lifts the keys of the row that is going away: 1 to 6 when the changed row comes up, 7 to 9
  // when it goes. A button hidden while pressed might never report its release, and its key would
  // stay down in the table.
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
  // Not gated by bShowTargetHead, so a head shown earlier can still be cleared after showing was
  // switched off.
  if (targetHead) targetHead->ClearTargetInfoEx(isDie);
}

ArenaTopHead* ActorController::GetArenaTopHead() {
  // Built on first request, so callers get a non-null head even before a panel object is set.
  if (!arenaTopHead) arenaTopHead = MakeRef<ArenaTopHead>();
  return arenaTopHead.Get();
}

void ActorController::SetArenaTopHeadUIObj(GameObject* obj, uint32_t nDstGlobalId) {
  bShowArenaTopHead = true;
  ArenaTopHead* a = GetArenaTopHead();
  // The object and the opponent's id are stored first, so that InitUI runs with both in place.
  a->_oArenaTopHead = Ref<GameObject>(obj);
  a->_nDstGlobalId = nDstGlobalId;
  a->InitUI();
}

void ActorController::SetArenaTopHeadHp(uint32_t id, int64_t cur, int64_t max) {
  if (!bShowArenaTopHead || !arenaTopHead) return;
  LocalPlayer* lp = Local();
  // The local player's id fills the source side and the stored opponent's id the other. Health of
  // anyone else is dropped, so this can be called for every actor.
  if (lp && id == lp->globalId())
    arenaTopHead->SetSrcHp(cur, max);
  else if (id == arenaTopHead->GetDstGlobalId())
    arenaTopHead->SetDstHp(cur, max);
}

void ActorController::DelArenaTopHeadUIObj() {
  // Lowering the flag stops health updates, and Dispose runs while the reference is still held.
  // The next GetArenaTopHead builds a fresh head.
  bShowArenaTopHead = false;
  if (arenaTopHead) arenaTopHead->Dispose();
  arenaTopHead.Reset();
}

// ----- camera -----

void ActorController::SetCameraTarget() {
  // Leaves any earlier camera and target as they were when the offset object or camera root isn't
  // there yet; a later OnMateReady tries again.
  if (!Alive(_offset) || !Alive(LogicManager::cameraRoot)) return;
  Ref<AttachCamera> cam = LogicManager::cameraRoot->GetComponent<AttachCamera>();
  if (!cam) return;
  _camera = cam;
  _camera->SetTarget(_offset->transform());
}

void ActorController::SetCameraOffsetPosY(float y) {
  // Sets the whole local position, so any x or z offset returns to 0.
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
// Finds a disabled control as well, which ChangeRecmButton relies on to switch it back on. Returns
// null if the list has none.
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
  // An active button means the mode is on and this call leaves it. Normal touch control is off for
  // as long as the mode lasts.
  if (Alive(recmButton) && recmButton->activeSelf()) {
    Show(recmButton.Get(), false);
    Show(resetRecmButton.Get(), false);
    SetUiMask(0x20);
    Show(oScreenRecordJoyGo.Get(), false);
    if (touch) touch->SetEnabled(true);
  } else {
    Show(recmButton.Get(), true);
    Show(resetRecmButton.Get(), true);
    // Keeps bit 5 of the mask and adds bit 17; leaving the mode goes back to bit 5 alone.
    SetUiMask(0x20020);
    Show(oScreenRecordJoyGo.Get(), true);
    // The component is added on the first entry only and reused afterwards.
    if (Alive(oScreenRecordJoyGo) && !oScreenRecordJoyGo->GetComponent<ScreenRecordJoy>())
      oScreenRecordJoyGo->AddComponent<ScreenRecordJoy>();
    if (touch) touch->SetEnabled(false);
  }
}

void ActorController::OnRecordClick() {
  _isOnRec = !_isOnRec;
  // While recording only bit 17 stays, so the UI drawn through bit 5 disappears from the picture;
  // stopping brings both back.
  SetUiMask(_isOnRec ? 0x20000 : 0x20020);
  if (Alive(recmButton))
    if (Ref<Text> t = Util::Get<Text>(recmButton.Get(), "Text")) t->text = _isOnRec ? "退出" : "录制";
}

void ActorController::SetLittleMap(MapComponent* mapComp) {
  if (!Alive(mapComp)) return;
  Ref<GameObject> little = GameObject::Find("LittleMap");
  if (!Alive(little)) return;
  // The map info is optional, but when found it is handed over before LoadBg runs.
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
  // Outside a transfer this costs nothing, so SkillFire can call it on each press.
  if (!bTransfer) return;
  Util::PCallMethod("", "CloseTransfer");
  // SkillFire passes false: a skill closes the transfer but leaves the player's path running.
  if (!stopPathing) return;
  if (LocalPlayer* lp = Local()) {
    lp->StopPathing();
    lp->SetFollowPlayerCDTime(2);
  }
}

}  // namespace OvyraExtend
