#pragma once
// The player actor the user controls: life cycle, the per-frame order of its work, the scene
// notices, control enabling, the move packets, the server clock and team points. Bodies in
// LocalPlayer.cpp (life cycle), LocalPlayerMove.cpp (packets), LocalPlayerClock.cpp (clock,
// team points), LocalPlayerAuto.cpp (automatic play), LocalPlayerPickUp.cpp (pick-up and
// interactions), LocalPlayerFoot.cpp (footfalls).
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorExtendPart.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "engine/Time.h"
#include "fx/FlyToPlayerEffectData.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"

namespace OvyraEngine {
class Material;
}

namespace OvyraExtend {

class ActorController;
class AttrModule;
class CustomSceneManager;
class DropObj;
class EventArgs;
class EffectInstance;
class QualityManager;
class SkillModule;
class UIEffectInstance;
class UIEffectManager;

// A team mate's last reported position: scene x in nPosX, scene z in nPosY.
struct TeamMemPos {
  int32_t nGlobalId = 0;  // 0: empty
  float nPosX = 0, nPosY = 0;
  bool bSet = false;  // seen this frame
};

class LocalPlayer : public Player {
 public:
  using PathCallBack = std::function<void()>;
  using WaitAction = std::function<bool()>;
  using OnSwitchAutoFight = std::function<void(bool)>;
  using ForEachWayPointDelegate = std::function<void(OvyraEngine::Vector2, bool)>;
  using ForEachTeamMemPointDelegate = std::function<void(uint32_t, float, float)>;

  // ----- class-level constants and shared values -----
  // A path farther than this mounts first.
  static inline float AutoMountDist = 5;
  // The local player's job; monsters pick their change-model row by it.
  static inline uint16_t nPlayerJob = 0;
  static inline bool OpenToFightAction = false;
  // During auto-fight, at this distance from the start point or beyond, walk back to it.
  static inline float MaxAutoFighDist = 10;
  static inline float FollowPlayerDist = 3;
  static inline float QueryFollowPlayerTime = 1.5f;
  static inline float FollowPlayerTime = 1;
  static inline float fFollowActorTime = 0.01f;
  static constexpr size_t kPathResultSize = 6144;
  // Scratch for the navigation-mesh path copy: 2048 corners of three floats.
  static std::array<float, kPathResultSize>& _pathResult();
  static UIEffectManager* uiEffectManager();
  static constexpr float kServerTimeSync = 30;
  static constexpr int32_t kLocalPlayerLayer = 10;

  LocalPlayer();
  ~LocalPlayer() override;

  // ----- overrides, in the base's slot order -----
  bool bInitVisible() const override { return CustomActor::bInitVisible(); }
  // The local player is always shown from the start.
  void SetbInitVisible(bool) override { CustomActor::SetbInitVisible(true); }
  bool UseLocalPlayerShow() override { return true; }
  bool CanClick() override { return false; }
  void onMountLoaded(OvyraEngine::GameObject* mount) override { Player::onMountLoaded(mount); }
  // The local player keeps its high materials at every quality level.
  void ApplyQuality(uint32_t, OvyraEngine::GameObject*) override {}
  void setLayer(OvyraEngine::GameObject* obj) override { obj->SetLayer(kLocalPlayerLayer); }
  bool SetVisible(bool show) override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  void SetPosition(float posX, float posY) override;
  void ReSetFlyBackPositon() override { Player::ReSetFlyBackPositon(); }
  void SetPosition(OvyraEngine::Vector3 p) override;
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using CustomActor::_SetPosition;
  bool Init(ActorType type, uint32_t globalId, uint16_t actorId, uint8_t configType) override;
  void OnDestroy() override;
  void OnSkillMoveEnd(uint32_t skillId) override;
  void OnUpdate(float time) override;
  using Player::SetAction;
  bool SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                 bool showLastFrame) override;
  void setToIdleAction() override;
  void SetControlEnabled(bool enable) override;
  void SetAttackControlEnabled(bool enable) override;
  void onMoveStarted(OvyraEngine::Vector3 dist, bool initiative) override;
  void OnMoveChanged(OvyraEngine::Vector3 dist, bool initiative) override;
  void onMoveStoped(bool initiative) override;
  // An escort being robbed is never a target.
  bool CanAttack(CustomActor* target, bool bCheckState) override;
  // CanAttack's test, inline in control/LocalPlayerAttack.h.
  inline bool AttackTest(CustomActor* target, bool bCheckState);
  void StopMove(bool localStop) override;
  void playRunAction() override;
  void onSceneAreaChanged() override;
  bool InPickUpType(uint8_t configType, int32_t quality) override;
  void SetAnimationCullingType(OvyraEngine::AnimationCullingType t) override;
  void CheckInitVisibility() override {}
  void SetTeamId(uint32_t id) override;
  void SetFamilyId(uint32_t id) override;
  // Turns the player and tells the server its facing.
  virtual void SetRemoteDirection(OvyraEngine::Vector3 dir, bool immediately);

  // ----- scene notices -----
  // A map change: the new map's id; its walk grid is there once OnMateReady comes.
  void OnSwitchScene(int32_t oldSceneId, int32_t newSceneId);
  void OnMateReady();
  // The server's word that the local player's data is complete.
  void OnReadyForRun();
  void OnRenderForRun();
  // In the equip state the camera comes 1.5 units closer.
  void RefreshMiddleCameraDistance() { RefreshMiddleCameraDistance(IsInEquipState()); }
  void RefreshMiddleCameraDistance(bool equipState) {
    LogicManager::SetMiddleCameraDistanceDiff(equipState ? -1.5f : 0);
  }
  // The last notices seen, for the map panel and tests.
  bool readyForRun = false;
  bool renderForRun = false;
  bool mateReady = false;
  int32_t switchedTo = 0;

  // ----- control enabling (the counters live on the HUD controller) -----
  int32_t ControlRefer() const;
  int32_t AttackControlRefer() const;
  bool controlEnabled = true;  // mirrors ControlRefer() == 0

  // ----- move packets -----
  void SendMoveBegin(OvyraEngine::Vector3 dist);
  void SendChangePath(OvyraEngine::Vector3 dist);
  void SendMoveEnd();
  void SendChangeDir(int16_t angle);
  // World coordinate to the server's unit: × GridScals, fraction dropped, clamped to 0 … 2^32 − 1.
  static uint32_t ScalePos(float v);
  // atan2(z, x) in radians, truncated toward zero.
  static int16_t DirAngle(OvyraEngine::Vector3 dir);
  ByteBuffer* sendByteBuffer() const { return _sendByteBuffer.Get(); }
  void set_sendByteBuffer(ByteBuffer* b) { _sendByteBuffer = OvyraEngine::Ref<ByteBuffer>(b); }
  // A new gate connection knows nothing of a walk begun on the old one: the next own move
  // begins afresh. Checked before every packet against the connection's id.
  void OnConnected();
  // The gate connection's id; the single connection's unless replaced.
  static inline std::function<uint32_t()> currentConnId;
  static uint32_t ConnectionId();
  OvyraEngine::Ref<ByteBuffer> _sendByteBuffer;
  bool startSend = false;
  uint32_t destEndX = 0, destEndY = 0;

  // ----- small operations -----
  // The HUD controller on the player's object, null without one.
  ActorController* GetActorController() const;
  OvyraEngine::Vector3 GetLastMovePos() const { return lastMovePos; }
  static void setMatTransColor(OvyraEngine::Material* mat);
  AttrModule* attrModule() const { return _attrModule; }
  SkillModule* skillModule() const { return _skillModule; }
  CustomSceneManager* sceneMgr();

  // ----- targets -----
  // The locked target's id while it exists and lives, else 0.
  uint32_t GetLockTargetId() const;
  // A new target takes the lock flag given.
  void SetSkillTarget(uint32_t targetId, int32_t skillId, bool lock);
  // The to-fight stance before the first attack out of fight state; true while it plays.
  bool EnterFightState();
  // The settings' targeting mode.
  void SetTargetType(int32_t type) { targetType = type; }

  // Targets, attacks and pick-up.
  enum class CheckTargetExCondition : int32_t { eSuccess = 0, eBossTiredValue = 1, eForbitAckMonster = 2 };
  struct CheckTargetEx {
    int32_t code = 0;
    int32_t param = 0;
  };
  bool ActionCanComplete(float now) override;
  bool processAttack();
  bool StartNormalHit();
  bool StartSkillHit(uint32_t index);
  bool processRushAttack();
  bool TryToRush(OvyraEngine::Vector3 position, bool targetExists);
  bool traceSkillTarget();
  // The last skill of the changed-shape list when usable; the change show answers it.
  int32_t GetChangeShowNormalSkill();
  // The job's normal attack (its magic variant in the magic-job state); 0 without a row.
  int32_t JobNormalSkill() const;
  uint32_t GetSkillTargetId() const { return skillTargetId; }
  void CancelSkillTarget() { SetSkillTarget(0, -1, false); }
  void CancelTraceSkill() { traceSkillId = 0; }
  // An unattackable or vanished target is cleared but still answered to this caller.
  CustomActor* getSkillTarget();
  // Selects the locked actor before the lock is stored, so the registry lets the selection move.
  void SetLockTargetId(uint32_t id);
  CheckTargetEx CheckTargetAckExCondition(CustomActor* actor);
  bool IsMonsterForbitAck(uint16_t monsterId) const { return forbitAckMonId.count(monsterId) != 0; }
  void AddForbitAckMonId(uint16_t monsterId) { forbitAckMonId[monsterId] = true; }
  void ClearForbitAckMonId() { forbitAckMonId.clear(); }
  void SetTiredValue(uint32_t value) { nTiredValue = value; }
  void SetSpecialTiredValue(uint8_t type, int32_t value) { m_specialTiredMap[type] = value; }
  void CheckTargetSelectNotify(CustomActor* actor);
  void ClearFightOverTime() { fightStateOverTime = 0; }
  float GetResetFightTime() const { return kResetFightTime; }
  void Die(uint32_t sponsorId, bool immediately) override;
  void CancelLocalStatus() override;
  static constexpr float kResetFightTime = 6, kRushTryInterval = 0.3f, kRushRetryDelay = 1, kChangeLoadHold = 2;
  // The HUD's attack key pressed last and still held; 0 without a HUD.
  int32_t LastAttackKey();

  // ----- automatic fighting and automatic actions (LocalPlayerAuto.cpp) -----
  void StartAutoFight(const std::optional<std::string>& target);
  void StopAutoFight();
  // The HUD's button: stop when on, else start with no target name.
  void SwitchAutoFight();
  bool IsOnAutoFight() const { return m_bIsOnAutoFight; }
  // One pass of the loop; always false, the idle decision goes on after it.
  bool processAutoFight();
  bool CheckSkillTargetId();
  bool CheckAutoFightReturn(float& distance);
  void CheckResetAutoFightPos();
  void OnAutoFightStartCallBack();
  void setAutoFightWait() { m_fAutoFightWait = OvyraEngine::Time::time() + 1; }
  void updateReleaseSkillSlot(const std::vector<uint32_t>& slots) { releaseSkillIndexSlot = slots; }
  void UpdateReleaseDynamicSkillSlot(const std::vector<uint32_t>& slots) { autoReleaseChangeSkillIndexSlot = slots; }
  void ClearAutoReleaseSkillSlot() { autoReleaseChangeSkillIndexSlot.clear(); }
  int32_t GetTargetType() const { return targetType; }
  void SetPlayFuncData(int32_t funcId, bool priorMonster);
  // Reasons 2 and 3 (script-ordered walks) leave the automatic action as it is.
  void SetAutoDoActionWait(uint8_t reason);
  bool ProcessAutoDoAction();
  void ProcessIdleLongTimeUpdate();
  void SetIdleLongTimeWait();
  int32_t IdleStopNoticeTime();
  int32_t nAutoDoActionTime();
  // Runs and clears the first filled wait slot; true when its action answered true.
  bool processWaitAction();
  void ShowAutoFightUIEffect();
  void RemoveAutoFightUIEffect();
  void CheckShowAutoFightEffect(bool show);
  void ShowAutoWabaoUIEffect();
  void RemoveAutoWabaoUIEffect();
  void ShowTrusteeUIEffect();
  // True when a trustee badge was shown.
  bool RemoveTrusteeUIEffect();
  void ToStopTrustee();
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;
  // Footfalls of the run cycle (LocalPlayerFoot.cpp): timed when the run starts, ends or
  // changes, played and logged one a frame on the ground material under the player.
  void prepareStepSounds();
  void processFootPrint();
  static constexpr uint32_t kAutoFightUIEffect = 611, kAutoWabaoUIEffect = 642, kTrusteeUIEffect = 643;
  static constexpr float kAutoFightTickInterval = 0.1f, kAutoFightSyncWait = 0.4f, kIdleNoticeRetry = 3;
  // A drop or gathering point the path planner refused is left alone this long.
  static constexpr float kUnreachablePassOver = 3;

  // ----- pick-up and interactions (LocalPlayerPickUp.cpp) -----
  // Position i of the flags is '1' for quality i + 1.
  void SetPickUpTypes(const std::string& types);
  bool CanPickUp(DropObj* drop);
  // Distance 0 stands for the drops' own pick distance.
  void PickAllDrop(std::vector<DropObj*>& drops, float distance);
  bool AutoPickUpAndCollect();
  void AutoCollection();
  void SetBagFull(bool full);
  bool IsBagFull() const { return bagFull; }
  int32_t AutoPickMaxId();
  void AddEffectFlyToPlay(OvyraEngine::Vector3 from, uint32_t effectId);
  void AddEffectFlyToPlayByActor(CustomActor* actor, uint32_t effectId);
  void AddEffectFlyToPlayByGlobalId(uint32_t globalId, uint32_t effectId);
  void SceneDropAllFly(uint32_t effectId);
  void UpdateFlyEffect();
  void ClearFlyEffect();
  void Sitdown();
  void Dig();
  void CollectionDo();
  void Fish(uint8_t value);
  void StopFish();
  void setNextFishAct(uint32_t act) { nextFishAct = act; }
  uint32_t getNextFishAct() const { return nextFishAct; }
  void SetCommonPanelVisible(bool visible) { m_bOpenCommonPanel = visible; }

  // ----- server clock -----
  // From "GetServerTime2CS" when the last sync is over 30 s old, else counted on from it.
  uint64_t GetServerTime();
  // The last synchronised value without ageing; fetched first when unset.
  uint64_t GetServerTimeValue();

  // ----- team points -----
  void SetTeamMemPos(int32_t nIndex, int32_t nGlobal, float nPosX, float nPosY);
  void RestTeamMemPos();
  const std::vector<TeamMemPos>& GetTeamMemPos() const { return tTeamPosData; }
  void ForEachTeamMemPoint(const ForEachTeamMemPointDelegate& fn);

  // Lets the player's scene object go; the registry forgets the player separately.
  void Dispose();

  // ----- fields: components and modules -----
  AttrModule* _attrModule = nullptr;
  SkillModule* _skillModule = nullptr;
  QualityManager* m_QualityMgr = nullptr;
  CustomSceneManager* _sceneMgr = nullptr;
  OvyraEngine::Ref<OvyraEngine::Transform> uiTopLayerTrans;
  // Pause: from a scene switch until the scene is ready.
  bool stop = false;
  // ----- server clock, team points -----
  uint64_t nServerTime = 0;
  uint32_t nServerSynTick = 0;
  std::vector<TeamMemPos> tTeamPosData;
  // ----- targets and attacks -----
  uint32_t skillTargetId = 0;
  int32_t traceSkillId = -1;
  int32_t skillTargetSkillId = 0;
  bool lockTarget = false;
  uint32_t lockTargetId = 0;
  int32_t targetType = 1;
  float toFightEndTime = 0;
  std::map<uint16_t, bool> forbitAckMonId;
  uint32_t nTiredValue = 0;
  std::map<uint8_t, int32_t> m_specialTiredMap;
  float nTryToRushTick = 0, nRushMinDisSqr = 0, nRushMaxDisSqr = 0;
  OvyraEngine::Vector3 rushTargetPos;
  // ----- automatic fighting and actions -----
  // Taken, cleared and run once the next time the idle decision handles its waits.
  WaitAction InputWaitAction;
  WaitAction InputWaitAction2;
  OnSwitchAutoFight OnSwitchAutoFightAction;
  bool m_bIsOnAutoFight = false;
  float m_fAutoFightWait = 0, m_fAutoFightTick = 0;
  std::string m_sAutoFightTarget;
  int32_t m_AutoFightSceneId = 0;
  OvyraEngine::Vector3 m_AutoFightStartPoint;
  bool m_bAutoFightReturn = false;
  float nAutoFightReturnDistance = 0;
  float m_fAutoFightSyncWaitTime = 0, m_fAutoDoActionWait = 0, nIdleTimeWait = 0;
  // The idle decision is running (re-entry guard).
  bool m_boSettingIdleAction = false;
  std::vector<uint32_t> releaseSkillIndexSlot, autoReleaseChangeSkillIndexSlot;
  int32_t playFunc = 0;
  bool bPlayFuncIdleLongTimeAction = true;
  bool bGuaJiPriorMonster = false;
  OvyraEngine::Ref<UIEffectInstance> autoFightEffect, trusteeEffect, autoWabao;
  int32_t _IdleStopNoticeTime = -1, _nAutoDoActionTime = -1;
  // The reason of the last postponement asked for, whether it postponed or not.
  int32_t autoDoActionWaitReason = -1;
  // Drops and gathering points the path planner refused, with the time they count again.
  std::map<uint32_t, float> unreachableUntil;
  // ----- pick-up and interactions -----
  uint32_t m_AutoPickUpDropId = 0, m_AutoCollectionId = 0;
  std::set<int32_t> autoPickUpDropIdTypes;
  int32_t _autoPickMaxId = -1;
  bool bagFull = false;
  uint32_t nextFishAct = 0;
  // Fishing steps on from the cast to the stage the scripts chose; a value past a byte stays
  // past the last stage instead of wrapping onto a real one.
  uint8_t NextFishAct() override { return static_cast<uint8_t>(std::min<uint32_t>(nextFishAct, 255)); }
  bool m_bOpenCommonPanel = false;
  uint32_t trackNpcId = 0;
  // The flags last given to SetPickUpTypes.
  std::string pickUpTypes;
  std::vector<OvyraEngine::Ref<FlyToPlayerEffectData>> FlyEfxList;
  // ----- change of show, special skills -----
  bool bOpenChangeShow = false;
  uint16_t nToChangeMonId = 0, nToChangeWeapon = 0, nToChangeWings = 0;
  float nSelfChangeShowTick = 0, SpecialSkillCD = 0;
  int32_t _nChangeShowCDConst = -1, _nChangeShowWaitCDConst = -1;
  int32_t nFireSkillOffsetX = 0, nFireSkillOffsetY = 0, nFireSkillRandomRangeX = 0, nFireSkillRandomRangeY = 0,
          nFireSkillRandomAngle = 0, nFireSkillDistanceX = 0;
  // ----- footsteps -----
  const ActorFootPrint* runFootPrintInfo = nullptr;
  const ActorFootPrint* fightRunFootPrintInfo = nullptr;
  const ActorFootPrint* mountFootPrintInfo = nullptr;
  const ActorFootPrint* currentPrint = nullptr;
  float m_fStepSoundPlayInterval = 2;
  std::array<float, ActorFootPrint::MaxFootCount> m_FootStepTime{};
  // ----- other -----
  bool bFirstEnterWord = true;
  OvyraEngine::Vector3 lastMovePos;

 private:
  // Clears the idle-decision guard however the decision ends.
  struct IdleGuard {
    explicit IdleGuard(bool& f) : flag(f) { flag = true; }
    ~IdleGuard() { flag = false; }
    bool& flag;
  };
  void doSetToIdleAction();
  void trySetToIdleAction();
  int32_t* controlCounter(bool attack) const;
  void PlayPlotEvent(OvyraEngine::Object*, EventArgs*);
  ByteBuffer& packetBuffer();
  void SendRaw();
  uint32_t sentConnId_ = 0;
  // Counters used while the player has no HUD controller.
  mutable int32_t noHudControlRefer_ = 0, noHudAttackControlRefer_ = 0;
  bool listeningPlot_ = false;

 public:
  // Paths, jumps, input and following.
  enum class PathToResult : int32_t { eSucess = 0, eFail = 1, eActorLimit = 2 };
  enum class PathReasonValue : int32_t { eCommon = 0, eKillMon = 1, eFollowRide = 2 };
  // What a caller asked of PathTo, as the path-driver seam sees it.
  struct PathRequest {
    int32_t sceneId = 0;
    float x = 0, z = 0, tolerance = 0;
    std::function<void()> arrived;
    bool cancelSkillTarget = false, allowMount = false, showPathEffect = false, stopAutoFight = false,
         checkAloneArea = false;
    int32_t reason = 0;
    PathReasonValue reasonValue = PathReasonValue::eCommon;
  };
  // Tests of PathTo's callers put a driver here: PathTo then records the request and answers
  // what the driver answers, and no path is planned. Empty in the running client.
  static inline std::function<PathToResult(const PathRequest&)> pathDriver;
  // The last request a driver accepted; ArrivePath completes it.
  std::optional<PathRequest> pathRequest;
  void ArrivePath();

  // ----- paths (LocalPlayerPath.cpp) -----
  PathToResult PathTo(int32_t sceneId, float x, float y, float pathTolerance, PathCallBack pathCallBack,
                      bool cancelSkillTarget, bool equipMount, bool showEffect, bool stopAutoFight,
                      bool bCheckAloneArea, uint8_t pathReason, PathReasonValue pathReasonValue);
  // A target PathTo can take at all: a scene id above 0, a finite tolerance and a finite
  // point inside the walk grid's cell range. Checked before anything is cancelled, so a
  // refused request leaves the walk that runs alone.
  static bool IsPathTarget(int32_t sceneId, float x, float y, float pathTolerance);
  bool UnderPathing() const { return pathTargetSceneId != 0; }
  void StopPathing();
  void cancelPathing();
  void checkContinuePath();
  bool continuePath(bool& isSamePoint, bool bCheckAloneArea);
  bool calculateWaypoints(float x, float z, bool& isSamePoint);
  bool CreatePath(float x, float z, std::vector<OvyraEngine::Vector2>& outBreaks, bool checkBreak);
  bool moveToNextWayPoint(bool changeAction);
  bool continueWayPoint(bool changeAction);
  void ForEachWayPoint(const ForEachWayPointDelegate& fn) const {
    for (size_t i = 0; i < pathWayPoints.size(); ++i) fn(pathWayPoints[i], i + 1 == pathWayPoints.size());
  }
  size_t GetWayPointsCount() const { return pathWayPoints.size(); }
  OvyraEngine::Vector3 GetNextWayPoint() const { return nextWayPoint; }
  uint8_t PathReasonId() const { return pathReason; }
  bool PathToPoint(float distance);
  void SetPlayerMoveLimit(float limitW, float limitH);
  bool IsPlayerMoveLimit(float nTargetX, float nTargetY) override;
  bool MoveLimitActive() const { return nLimitW > 1 && nLimitH > 1; }
  void addMoveClickEffect(OvyraEngine::Vector3 pos);
  void destoryMoveClickEffect();
  void ShowAutoPathUIEffect();
  void showAutoPathUIEffect();
  // A UI effect on the top layer, centred at the bottom (the auto-path and follow badges).
  OvyraEngine::Ref<UIEffectInstance> PlayBottomUIEffect(uint32_t effectId);
  void RemoveAutoPathUIEffect();
  // Drops the skill target as the path options ask.
  void clearSkillTarget();
  static constexpr uint8_t kAutoPathEffectDelay = 2;
  static constexpr uint32_t kMoveClickEffect = 103, kAutoPathUIEffect = 612;

  // ----- jumps (LocalPlayerJump.cpp) -----
  bool SelfJump();
  using Player::BigJump;
  void BigJump(const std::vector<OvyraEngine::Vector3>& destVecPos, const std::vector<int32_t>& tJumpUpIndex,
               uint8_t posSize) override;
  void BigJump(const std::vector<OvyraEngine::Vector3>& destPos, const int32_t (&jumpUpIndex)[3], uint8_t posSize);
  void OnBigJump(OvyraEngine::Vector3 destPos) override;
  void OnBigJumpOne(OvyraEngine::Vector3 startPoint, OvyraEngine::Vector3 endPoint, bool lastPos,
                    int32_t nBigJumpUpIndex) override;
  void OnBigJumpEnd() override;
  void clearBigJumpEffect();
  static constexpr uint32_t kBigJumpEffect = 118;

  // ----- movement input and following (LocalPlayerFollow.cpp) -----
  bool enterMoveStatement(bool changeAction);
  void moveByJoy(OvyraEngine::Vector3 movement, bool changeAction);
  void doJoyMove(OvyraEngine::Vector3 orign, OvyraEngine::Vector3 movement, bool changeAction);
  void MoveByTouch(OvyraEngine::Vector2 pos);
  void readPostureMoveInput() override;
  void SetFollowPlayer(const std::optional<std::string>& playerName, uint32_t followType);
  void SetFollowActor(uint32_t globalId);
  void SetFollowPlayerCDTime(float fCdTime);
  void onFollowStop();
  void SetFollowPlayPos(uint32_t sceneId, float posX, float posY);
  void queryFollowPlayer();
  void queryFollowActor();
  bool processFollowPlayer();
  bool processFollowActor();
  void processFollowMoveSpeed();
  void ShowFollowEffect();
  void RemoveFollowUIEffect();
  void SetFollowRidePlayerPos(OvyraEngine::Vector3 pos, float _speed) override;
  void StartRemoteFollowMove(OvyraEngine::Vector3 dist, float acceleratorTime, bool initiative) override;
  void StopFollowRide();
  const std::optional<std::string>& FollowPlayerName() const { return followPlayerName; }
  // The skill to use on a target taken over from a followed leader (local casting's choice).
  virtual int32_t GetNextSkill();

  static constexpr uint32_t kFollowUIEffect = 644;

  // Change show, special skills, mounts, footprints.
  bool SelfChangeShow(bool autoFlag);
  bool TryToChangeShow();
  void SetChangeMonData(uint32_t monId, uint32_t weaponId, uint32_t wingsId);
  void SetChangeModelId(uint16_t monId, uint16_t weaponId, uint16_t wingsShowId, uint32_t showCD, uint32_t waitCD,
                        bool update) override;
  void SetChangeShowWaitCD(uint32_t waitCD) override;
  void onChangeModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  void onChangePlayerLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  virtual bool StartChangeModelSkill();
  void OnRestChangeModel() override;
  void OnMountOperater();
  void SetMountId(uint16_t id) override;
  void OnEquipMount(bool mounted) override;
  void sendReleaseMount() override;
  bool SelfUseSpecialSkill(bool autoFlag);
  void SetSpecialSkillCd(uint32_t seconds);
  void OnFirePassiveSkill(uint32_t skillId);
  static void BreakPassiveSkillIndex(uint32_t index, uint32_t& skillId, uint32_t& level);
  void SetNewLevel(uint16_t newLevel);
  void PlayLevelUpEffect();
  void ShowExp(int64_t exp);
  void SetHpBarColor() override;
  void onUserBattleModeChanged(bool initiative) override;
  virtual void OnPlayPlot();
  // The shape duration and its extra wait in seconds, read once from the global rows.
  int32_t nChangeShowCDConst();
  int32_t nChangeShowWaitCDConst();
  static constexpr uint32_t kChangeModelSkillSlot = 10, kLevelUpEffect = 100;
  // Set while the proxy's look is handed over, so the shape's own load notice casts nothing.
  bool changePlayerLoading_ = false;

  // ----- target tip (TargetTipArrow.cpp) -----
  void SetTargetTip(float x, float y, bool bKeep);
  void createTargetTipPath();
  void updateTargetTipPath();
  static constexpr uint32_t kTargetTipEffect = 109;

  // paths
  std::vector<OvyraEngine::Vector2> pathWayPoints;
  int32_t pathTargetSceneId = 0;
  OvyraEngine::Vector3 pathTargetPos;
  float pathTolerance = 0;
  PathCallBack pathCallBack;
  float waypointTolerance = 0;
  // The point the player is walking to; zero when none.
  OvyraEngine::Vector3 nextWayPoint;
  bool lastWay = false;
  uint8_t pathReason = 0;
  PathReasonValue pathReasonValue = PathReasonValue::eCommon;
  std::vector<OvyraEngine::Vector2> breaks;
  std::vector<ActorMgr::TriggerObject*> triggerObjects;
  OvyraEngine::Ref<EffectInstance> moveClickInstance;
  uint8_t showAutoPathEffectFrame = 0;
  OvyraEngine::Ref<UIEffectInstance> autoPathEffect;
  // move limit
  float nLimitW = 0, nLimitH = 0, nLimitCenterX = 0, nLimitCenterZ = 0;
  // joystick
  OvyraEngine::Vector3 lastJoyMovement, destdoJoyMove;
  // following
  std::optional<std::string> followPlayerName;
  uint32_t followPlayerType = 0;
  float followPlayerCd = 0;
  uint32_t followActorGlobalId = 0;
  bool modifyFollowSpeed = false;
  OvyraEngine::Ref<UIEffectInstance> followEffect;
  float lastQueryFollowPlayerTime = 0, lastFollowPlayerTime = 0, fLastFollowActorTime = 0;
  uint32_t followPlayerSceneId = 0;
  OvyraEngine::Vector2 followPlayerPos;
  // jumps
  float JumpCD = 0;
  OvyraEngine::Ref<EffectInstance> bigJumpEffect, bigJumpEffect2;
  // target tip
  OvyraEngine::Vector2 targetTip;
  OvyraEngine::Vector3 targetTip3D;
  bool bTargetTipKeep = false;
  OvyraEngine::Ref<EffectInstance> targetTipInstance;
  OvyraEngine::Ref<OvyraEngine::GameObject> targetTipRoot;
  OvyraEngine::Vector3 targetTipRootDir;
  bool targetTipRootDirInit = false, targetTipRootRotating = false;
  std::vector<OvyraEngine::Vector3> targetTipPoint;
  float nextCheckTargetTipTime = 0;
};

}  // namespace OvyraExtend
