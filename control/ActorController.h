/*
 * Binds the battle panel's widgets to the local player and turns finger input into key states, a
 * move vector and camera turns. UpdateController drives it: controls update first and write the
 * key table through SetKeyDown and SetKeyUp, then cooldowns, buffs, map position and the zoom
 * glide are refreshed, at their own rates. The key table is read back with IsKeyDown and
 * GetLastInputAttackKey, and the move vector goes with the eJoyMove key. Most setters tolerate a
 * missing widget, but the skill and buff row objects are used unchecked and must exist before the
 * first update.
 */
#pragma once
// The local player's battle HUD: the battle panel and its bars, texts, skill and buff rows,
// target and arena heads; and its input half, the key table the controls write and the
// local player reads, the joystick panel, camera drags and pinch zoom.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorTypes.h"
#include "control/ArenaTopHead.h"
#include "control/BuffBar.h"
#include "control/Control.h"
#include "control/SkillBar.h"
#include "control/SkillButton.h"
#include "engine/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "scene/MapComponent.h"
#include "ui/NumText.h"
#include "ui/TargetHead.h"

namespace OvyraExtend {

class AttachCamera;
class EventArgs;
class JoyControl;
class LocalPlayer;
class UIEffectInstance;

struct ActorChangeSkillConst {
  // UpdateSkillIcon ignores this slot, while UpdateFightReadyInfo still forwards it.
  static constexpr int Birth_Skill_Index = 10;
  static constexpr int ChangeShow_Skill_Start = 6;
};

class ActorController final : public BaseComponent {
  OVYRA_TYPE(ActorController)
 public:
  using EControl = Control::EControl;
  ActorController();

  // ----- class-wide panels (a new HUD overwrites them) -----
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> battlePanel, joyPanel, skillPanel, headPanel, rightTopPanel;
  // Whether recmButton is active doubles as the recording-mode state: ChangeRecmButton reads it to
  // decide between entering and leaving.
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> recmButton, resetRecmButton, oScreenRecordJoyGo;
  static inline const std::string sMapPos = "{0},{1}";
  static constexpr float _zoomSpeedV0 = 1.0f;
  static constexpr float _zoomTime = 0.3f;
  // Works out to 0.7 / 0.09, about 7.78, so the glide after a pinch speeds up from 1 to about 3.33
  // over its 0.3 seconds.
  static inline const float _zoomAcce = (1.0f - _zoomSpeedV0 * _zoomTime) / (_zoomTime * _zoomTime);
  // The panel template; filled by the composition root from the game manager's pool.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& bundle,
                                                                        const std::string& name)>
      getPrefabObject;

  // ----- lifecycle -----
  void Init(CustomActor* actor) override;
  // The time passed in must run on the same clock as Time::time(), because ZoomCancel stamps the
  // glide's start with that clock and this method compares the two.
  void UpdateController(float time);
  void Destroy();
  void OnMateReady() { SetCameraTarget(); }
  void OnReadyForRun();
  void OnRenderForRun();

  // ----- display -----
  void SetHp(int64_t nCurHp, int64_t nMaxHp);
  void SetHuDun(int64_t nCurHuDun, int64_t nMaxHuDun);
  void SetMapPos(int32_t x, int32_t y);
  void SetMapNameById(int32_t id);
  void SetMapName(const std::string& name);
  void SetName(const std::string& name);
  void SetLevel(uint32_t level);
  void UpdatePower();
  void SetVipLvl(int32_t nVipLvl);
  void OnAutoFightChange(bool onAutoFight);
  void SetOnBattle(bool value, bool force);
  bool IsOnBattle() const { return _isOnBattle; }
  static OvyraEngine::GameObject* GetBattlePanel() { return battlePanel.Get(); }
  static OvyraEngine::GameObject* GetJoyPanel() { return joyPanel.Get(); }
  static OvyraEngine::GameObject* GetSkillPanel() { return skillPanel.Get(); }
  static OvyraEngine::GameObject* GetHeadPanel() { return headPanel.Get(); }
  static OvyraEngine::GameObject* GetRightTopPanel() { return rightTopPanel.Get(); }
  void updateJumpCD();

  // ----- skill bar forwards -----
  void UpdateSkillIcon(uint32_t index, uint32_t skillId);
  void UpdateFightReadyInfo(uint32_t index, uint32_t skillId);
  void SetShowState(bool bChange);
  void SetChangeShowOpenState(bool bOpen);
  void UpdateChangePreCD(bool bOpen, uint32_t nPreCD, uint32_t nTotalPreCD);
  void OnUpdateSpecialSkillId();
  void SetMainPanelOrder();
  bool CheckSkillIsOpenByIndex(int index) const { return actorSkill && actorSkill->CheckSkillBtIsOpenByIndex(index); }

  // ----- target head and arena -----
  void SetShowTargetHead(bool show) { bShowTargetHead = show; }
  void SetTargetHp(int64_t cur, int64_t max);
  void SetTargetHuDun(int64_t cur, int64_t max);
  void SetTargetInfo(uint32_t globalId, ActorType actorType, const std::string& actorName, int32_t level,
                     const std::string& assetPath, const std::string& assetName, int32_t nJob, uint32_t actorId);
  void ClearTargetInfo(bool isDie);
  bool IsTargetHeadVisible() const { return targetHead && targetHead->IsTargetHeadVisible(); }
  TargetHead* GetTargetHead() const { return targetHead.Get(); }
  // A player target's photo (the scripts answer the panel's request with it).
  void UpdateTargetHeadIcon(const std::string& charId, int32_t picIndex) {
    if (targetHead) targetHead->UpdateTargetHeadIcon(charId, picIndex);
  }
  ArenaTopHead* GetArenaTopHead();
  void SetArenaTopHeadUIObj(OvyraEngine::GameObject* obj, uint32_t nDstGlobalId);
  void SetArenaTopHeadHp(uint32_t nGlobalId, int64_t nCurHp, int64_t nMaxHp);
  void DelArenaTopHeadUIObj();

  // ----- camera -----
  AttachCamera* MainCamera() const { return _camera.Get(); }
  void SetCameraOffsetPosY(float y);
  void SetCameraLogicForceFollow(bool force);
  void DupCameraDisableRotate();

  // ----- recording mode, mini-map, transfer -----
  void ChangeRecmButton();
  void OnRecordClick();
  MapComponent* GetBaseMapComponet() const { return _mapComponent.Get(); }
  void SetLittleMap(MapComponent* mapComp);
  // CheckTranfer reads this flag without lowering it, so it keeps calling the CloseTransfer script
  // until the flag is set to false.
  void SetTransferState(bool show) { bTransfer = show; }
  void CheckTranfer(bool stopPathing);

  // ----- input: controls and the key table -----
  template <class T>
  OvyraEngine::Ref<T> AddControl();
  void SetKeyDown(EControl e);
  void SetKeyUp(EControl e);
  bool IsKeyDown(EControl e) const;
  void ClearControlState();
  EControl GetLastInputAttackKey();
  void SkillFire(EControl index, bool fire);

  // ----- input: joystick -----
  void OnJoyPanelDown(const OvyraEngine::PointerEventData* data);
  void OnJoyPanelUp();
  void clearDownState();
  void JoyStickMove(int32_t fingerId, OvyraEngine::Vector2 pos);
  // Finger id -1 matches no touch numbered from 0, so such touches can still drag the camera while
  // the stick is moved this way.
  void JoyStickMove(OvyraEngine::Vector3 pos) { JoyStickMove(-1, OvyraEngine::Vector2{pos.x, pos.y}); }
  void JoyStickStop();
  void StopJoyStick();
  void JoyStickMoveOutRadius(OvyraEngine::Vector2 outVec);
  void RefreshDynamicJoyState() {}
  void LimitJoyBorderPos();

  // ----- input: camera gestures, zoom, taps -----
  void OnTouchFingerBegin(int32_t fingerId, float x, float y);
  void OnTouchFingerMove(int32_t fingerId, float x, float y);
  // The finger id is ignored: whichever finger ends, the drag is over until OnMoveCameraBegin
  // accepts a new one.
  void OnTouchFingerEnd(int32_t, float, float) { cameraStart = false; }
  void OnMoveCameraBegin(float x, float y);
  void OnMoveCamera(float x, float y);
  void OnMoveCamera(OvyraEngine::Vector3 pos) { OnMoveCamera(pos.x, pos.z); }
  void OnMoveCameraStop(float, float) { cameraStart = false; }
  void OnShiftPress(bool down) { shiftDown = down; }
  void Zoom(float distance);
  void ZoomCancel();
  bool _Zoom(float distance);
  void OnClick(float x, float y);
  void TouchMove(float x, float y);
  // Taps and the stick share the eJoyMove key, so this also lifts a press made by the stick.
  void TouchStop() { SetKeyUp(Control::eJoyMove); }

  // ----- display state -----
  OvyraEngine::Ref<AttachCamera> _camera;
  OvyraEngine::Ref<OvyraEngine::GameObject> _offset;
  bool _isOnBattle = false;
  // Besides the button's caption and the UI mask, this changes how OnMoveCamera reads a drag: one
  // axis per move instead of yaw with optional pitch.
  bool _isOnRec = false;
  OvyraEngine::Ref<OvyraEngine::Slider> oHuDunSlider;
  OvyraEngine::Ref<OvyraEngine::GameObject> _autoImg, _manualImg;
  OvyraEngine::Ref<OvyraEngine::Slider> _hpProgress;
  OvyraEngine::Ref<OvyraEngine::Text> _hpProgressText;
  OvyraEngine::Ref<OvyraEngine::Text> _posText, _mapName;
  OvyraEngine::Ref<OvyraEngine::GameObject> _mapPanel;
  // The mini-map panel; empty unless bound.
  OvyraEngine::Ref<MapComponent> _mapComponent;
  OvyraEngine::Ref<OvyraEngine::Text> _name, _level, _power;
  OvyraEngine::Ref<NumText> _powerNumText, _vipNumText;
  OvyraEngine::Ref<OvyraEngine::Image> _jumpMasks;
  // The HUD owns these four objects. UpdateController and the skill forwards call them without a
  // null check.
  std::unique_ptr<ActorBuff> actorBuff;
  std::unique_ptr<ActorSkill> actorSkill;
  std::unique_ptr<SkillChangeButton> actorChangeShow;
  std::unique_ptr<SkillSpecialButton> actorSpecialSkill;
  OvyraEngine::Ref<TargetHead> targetHead;
  bool bShowTargetHead = true;
  bool bTransfer = false;
  OvyraEngine::Ref<ArenaTopHead> arenaTopHead;
  bool bShowArenaTopHead = false;
  OvyraEngine::Ref<OvyraEngine::RectTransform> autoBtnTrans;
  // Non-null means the effect is already running, which keeps a repeated OnAutoFightChange(true)
  // from starting a second one.
  OvyraEngine::Ref<UIEffectInstance> autoFightEffect;
  // The position last passed to SetMapPos; an equal one is skipped before any formatting.
  int32_t _lastPosX = -1, _lastPosY = -1;
  OvyraEngine::Ref<OvyraEngine::GameObject> oImgNormalHit;
  OvyraEngine::Ref<OvyraEngine::RectTransform> oImgSill5Rect, oImgSill6Rect;
  float updateCDTime = 0, updateMapPosTime = 0;

  // ----- input state -----
  std::vector<OvyraEngine::Ref<Control>> _listControl;
  // One entry per key: 0 means up, otherwise the time in seconds at which the key went down.
  // GetLastInputAttackKey compares these times.
  std::array<float, Control::eControlCount> controlState{};
  // The latest fresh press. It survives SetKeyUp, so a tap that is already over can still be
  // noticed, and is dropped once GetLastInputAttackKey finds a held key or the table is cleared.
  EControl cacheReleaseSkill = Control::eNone;
  int32_t EnableControlRefer = 0;
  // Below zero, GetLastInputAttackKey reports eNone even with attack keys held; the table itself
  // is untouched.
  int32_t EnableAttackControlRefer = 0;
  bool IsLockTarget = false;
  // Direction on the ground plane: screen x goes to x, screen y to z, and y stays 0. Meaningful
  // while eJoyMove is down.
  OvyraEngine::Vector3 JoyDesMovePos{0, 0, 0};
  // True from the first stick move until the stick stops. Meanwhile pinch zoom and TouchMove are
  // refused. It differs from joyStickDown, which is set as soon as the joystick panel is pressed.
  bool controlByJoyStick = false;
  int32_t joyStickFingerId = 0;
  bool joyStickDown = false;
  int32_t curTouchFingerId = 0;
  // The point the next drag step is measured from; OnMoveCamera moves it along, so each step turns
  // the camera by the latest movement only.
  float cameraStartX = 0, cameraStartY = 0;
  bool cameraStart = false;
  bool shiftDown = false;
  OvyraEngine::Ref<OvyraEngine::RectTransform> oJoyPanelTf, oJoyBorderTf, oJoyBallTf;
  OvyraEngine::Ref<JoyControl> joyControl;
  // Where the joystick border rests; OnJoyPanelUp puts it back there.
  OvyraEngine::Vector2 joyOriPos{0, 0};
  OvyraEngine::Vector2 joySizeDelta{0, 0};
  float _maxJoyRadius = 0;
  // Set while a pinch is zooming; OnMoveCameraBegin starts no drag until ZoomCancel clears it.
  bool _zoom = false;
  int32_t _zoomDir = 1;
  // 0 means no glide is running.
  float _zoomStartTime = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetCameraTarget();
  // A required child; its absence is logged with the path.
  OvyraEngine::GameObject* Need(OvyraEngine::GameObject* root, const std::string& path);
  void ReleaseAutoFightEffect();
  void SwitchAutoFight(LocalPlayer* lp);
  void OnSceneReadyEvent(OvyraEngine::Object* sender, EventArgs* args);
  bool subscribed_ = false;
  // Where the normal-hit button stood before SetShowState moved it away.
  OvyraEngine::Vector3 normalHitPos_;
};

}  // namespace OvyraExtend

#include "control/ActorControllerControls.h"
