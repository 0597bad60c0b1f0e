/*
 * Holds what a scene actor is at any moment, from its id and place to its model, mount, action,
 * movement and battle modules, as an abstract base whose virtual steps the kinds override. The
 * constructor makes the root object, Init gives it an id and registers the modules, Reset undoes
 * Init, and OnDestroy also lets go of the models. The state lies in public fields that the groups
 * of methods share: the choice to start a run, for instance, depends on the movement status.
 * MouseComponent sits on the root and sends clicks back to onMouseDown.
 */
#pragma once
// The base of every actor the server announces: a plain object owning one root scene
// object "CustomActor" under the registry root. Lifecycle in CustomActor.cpp, models in
// CustomActorModel.cpp, materials and visibility in CustomActorMaterial.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skills/ActorModule.h"
#include "actors/ActorProviders.h"
#include "actors/ActorTypes.h"
#include "skills/BattleModule.h"
#include "actors/FloatTipTypes.h"
#include "actors/LineModule.h"
#include "actors/ValueModule.h"
#include "framework/PoolEx.h"
#include "engine/Animation.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "fx/EffectManager.h"
#include "net/ByteBuffer.h"
#include "resources/ResHelper.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

class SoundManager;
class LogicManager;
class TriggerInfo;

struct LineData;

class CustomActor : public OvyraEngine::Object, public Game::Skill::SkillActor, public IPoolExObject {
 public:
  // Values below Count are positions in ActionName, so None = 0 is "None" and BornAction = 17 the
  // last entry, "Born". A new action needs its table entry and a higher Count in the same change.
  enum class ActionType : int32_t {
    None = 0,
    Idle = 1,
    Run = 2,
    Die = 3,
    HurtBack = 4,
    Hurt = 5,
    Jump = 6,
    SitDown = 7,
    Attack = 8,
    Spec = 9,
    Dig = 10,
    Collect = 11,
    Born = 12,
    DiaoYu = 13,
    JuQing = 14,
    SkillJump = 15,
    eRideWedding = 16,
    BornAction = 17,
    Count = 18,
  };
  // Lines up with IdleName by position. DigLoop = 6 and CollectLoop = 7 stay separate values
  // although both stand for the clip "CollectLoop".
  enum class IdleType : int32_t {
    Idle = 0, FightIdle = 1, SitLoop = 2, RideIdle = 3, ToIdle = 4, ToFight = 5, DigLoop = 6, CollectLoop = 7, Count = 8
  };
  // Passed as the parameter of a Run action. RefreshRunAction picks among the first three; Walk is
  // not one of its choices.
  enum class RunType : int32_t { Run = 0, FightRun = 1, RideRun = 2, Walk = 3, Count = 4 };
  enum class JumpType : int32_t { Up = 1, Fall = 2, End = 3 };
  enum class DescType : int32_t { eOwnerGlobalId = 1 };

  struct DelayDestroyObject {
    float DestroyTime = 0;
    OvyraEngine::Ref<OvyraEngine::GameObject> Object;
  };
  using OnActorEvent = std::function<void(CustomActor*)>;
  // One line effect between this actor and destId. The self pair of callbacks is for this actor
  // and the other pair for the far end, since either may get a new model or be destroyed while the
  // line is shown.
  struct ActorLineInfo {
    OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
    OnActorEvent selfActorModelEvent, selfActorDestroyEvent, actorModelEvent, actorDestroyEvent;
    // The registry's ids of the four subscriptions, valid while the callback is set.
    size_t selfModelEventId = 0, selfDestroyEventId = 0, modelEventId = 0, destroyEventId = 0;
    uint32_t destId = 0;  // the actor the line goes to
  };
  struct ActorLineTimeLimitInfo : ActorLineInfo {
    float disappearTime = 0;
    LineInfo lineInfo;
  };
  // Takes a loaded instance; answers whether it keeps it.
  using ModelCallback = std::function<bool(OvyraEngine::GameObject*)>;

  // ----- class-wide tables and values -----
  static const std::array<std::string, 8> IdleName;
  static const std::array<std::string, 4> RunName;
  static const std::array<std::string, 18> ActionName;
  static inline float s_CrossTime = 0.3f;
  static inline const std::string s_RideNodeName = "ride";
  static inline const std::string s_Ride2NodeName = "ride2";
  static inline bool bCheckRideRun = false;
  static inline std::vector<std::string> rideRunActionNames = {"RideWalk", "RideRun", "RideFlyRun", "RideWaterRun",
                                                               "RideStandRun"};
  static inline bool bCheckRideIdle = false;
  static inline std::vector<std::string> rideIdleActionNames = {"RideIdle", "RideFlyIdle", "RideWaterIdle",
                                                                "RideStandIdle", "KingRideIdle"};
  static inline std::vector<std::string> rideBornActionNames = {"Born"};
  static inline bool bCheckLoadRideAction = false;
  static inline std::vector<std::string> rideLoadActionNames = {"KingRideIdle", "KingRideRun"};
  static inline float _flySmoothTime = 0.6f;
  // Starts as the reciprocal of PixelScals: 250 divided by 100 and 250 times 0.01 both give 2.5.
  // Both can be written, so changing one alone breaks that match.
  static inline uint32_t GridScals = 100;
  static inline float PixelScals = 0.01f;
  // One string for the whole class, so text built in it lasts only until the next use; copy it out
  // before calling anything that builds a name.
  static inline std::string sb;  // the shared text builder of clip names
  static ByteBuffer& _byteBuffer();
  static constexpr float CornnerDiff = 0.1f;
  static constexpr float _turnSpeed = 14.0f;

  // Hook: gives the dissolve object back to the game manager's pool (bundle, name, limit).
  static inline std::function<void(const std::string&, const std::string&, OvyraEngine::GameObject*, int32_t)>
      putPoolObject;
  // The number of a global-table row (its float cell when not 0, else its integer), or none.
  static std::optional<double> GlobalTableNumber(const std::string& key);
  // The action effects of a skill-effect key in the effect tables, by clip name.
  static std::map<std::string, SkillEffectData> skillEffects(uint16_t key);
  static constexpr const char* kDissolvePath = "Props/Prefabs/Character/_Common/dissolve.prefab";

  CustomActor();
  ~CustomActor() override;

  // ----- virtual operations, in slot order -----
  uint32_t globalId() const override { return globalId_; }
  void OnCreateFromPool() override {}
  // Full removal: OnDestroy runs first with the root still there, then DestroyGameObject drops the
  // root.
  void OnDestroyFromPool() override;
  virtual bool bInitVisible() const { return _bInitVisible; }
  virtual void SetbInitVisible(bool v) { _bInitVisible = v; }
  virtual float GetBodyHeight() { return GetOriBodyHeight(); }
  // Left pure, so a kind cannot be created without giving its height, and GetBodyHeight passes it
  // on unless overridden.
  virtual float GetOriBodyHeight() = 0;
  virtual float GetBodyScale() { return 1; }
  virtual bool UseLocalPlayerShow() { return false; }
  // Init passes this and headTitleShowType to the head title only when it takes a new one, so an
  // answer that changes later is not picked up until after a Reset.
  virtual bool headInitVisible() { return true; }
  virtual uint32_t headTitleShowType() { return 3; }
  // The id is ignored here: each skill gets the one value in SkillSpeedUp, which starts at 1.
  virtual float GetSkillSpeedUpById(uint32_t) { return SkillSpeedUp; }
  // Init asks this before it adds the click component. A false answer adds nothing and is asked
  // again at the next Init; after a true one the component stays.
  virtual bool CanClick() { return true; }
  virtual bool FlyModelFollowPos() { return false; }
  // Called within Init, after configId is stored and before Init returns, so an override must not
  // rely on state that a derived Init sets after calling this base.
  virtual uint16_t GetSkillEffectsId() { return configId; }
  virtual void SetOwnerGlobalId(uint32_t id) { ownGlobalId = id; }
  virtual void onMouseDown();
  virtual void OnAddToManager() {}
  virtual void OnRemoveFromManager() {}
  virtual void InitEnd() {}
  virtual CommonModelType getModelType() { return CommonModelType::Monster; }
  virtual OvyraEngine::Renderer* GetModelRendered();
  virtual bool showMount();
  virtual void SetMountId(uint16_t id);
  virtual void OnMountIdChange(uint16_t) {}
  virtual void releaseMount();
  virtual void OnPreRelaseOffMount() {}
  virtual void updateActorModuleTransform();
  virtual void onMountLoaded(OvyraEngine::GameObject* mount);
  virtual void ApplyQuality(uint32_t globalId, OvyraEngine::GameObject* obj);
  virtual void setLayer(OvyraEngine::GameObject* obj) { obj->SetLayer(9); }
  virtual bool loadDefaultModel() { return true; }
  virtual void setModelId(uint16_t id, bool bUpdate);
  virtual void SetName(const std::string& name);
  virtual bool SetVisible(bool show);
  // SetVisible for the kinds whose model change waits while they are hidden: the change
  // deferred in nDirtyModelId is made on showing.
  bool SetVisibleWithDeferredModel(bool show);
  virtual bool IsVisible();
  virtual void SetHeaderName(const std::string& name, const std::string& title, const std::string& celebrityname);
  virtual void ShowName(bool show);
  virtual void ShowHp(bool show);
  virtual void ShowHeadInfo(bool show);
  virtual void SetHpBarColor();
  virtual void destroyModel();
  virtual void updateHeadInfo() {}
  virtual void destroyFlyBackModel();
  virtual void setFlyBackModelId(uint16_t flybackId);
  virtual void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId);
  virtual OvyraEngine::BoxCollider* CreateBoxColldier();
  virtual bool HideHeadTitle() { return false; }
  // A kind that overrides one SetPosition hides the other overloads from calls through its own
  // type; a using line brings them back, as CollectionObj shows.
  virtual void SetPosition(float posX, float posY);
  virtual void ReSetFlyBackPositon();
  virtual void SetPosition(OvyraEngine::Vector3 p);
  // The second planar number becomes z, not y: (3, 5) is placed at (3, 0, 5). It forwards to the
  // vector form, so overriding that one covers both.
  virtual void _SetPosition(float posX, float posY) { _SetPosition(OvyraEngine::Vector3(posX, 0, posY)); }
  virtual void _SetPosition(OvyraEngine::Vector3 p);
  virtual void updateCompoentsLayout() {}
  virtual void SetDirection(OvyraEngine::Vector3 dir, bool immediately);
  virtual void SetDirection(float angle, bool immediately);
  virtual std::string GetHeadIconPath(std::string& headIconName);
  virtual bool Init(ActorType actorType, uint32_t globalId, uint16_t configId, uint8_t configType);
  virtual void OnDestroy();
  // An override must call the base. Otherwise the modules stay registered and the next Init throws
  // when it adds them again.
  virtual void Reset();
  virtual bool BeforeDestroy() { return true; }
  virtual void SetLevel(uint16_t l) { level = l; }
  virtual void SetCampId(CampDefine c) { campId = c; }
  virtual void OnSkillMoveEnd(uint32_t) {}
  virtual bool IsJumping() { return false; }
  virtual void OnUpdate(float time);
  virtual void OnLateUpdate(float time);
  // ----- actions (CustomActorAction.cpp) -----
  virtual float LaunchPostureAction(int32_t skillActionId, float postureTime, bool loopAnimation);
  // Plays nothing here yet answers true, as SetPreLoadAction does, so the answer of the base is no
  // sign that a clip started.
  virtual bool SetDynamicAction(ActionType, const std::string&, float, float, bool, bool, float) { return true; }
  virtual void SetSwingBoneState(const std::string&) {}
  // Answers whether the action started (the by-name call's answer).
  virtual bool SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                         bool showLastFrame);
  virtual OvyraEngine::AnimationState* GetMountActionName(ActionType type, std::string& actionName);
  virtual void PlayMountRunAction(ActionType type, OvyraEngine::AnimationState* rideClip, const std::string& actionName,
                                  float time, float cross, bool loopAnimation);
  virtual bool SetPreLoadAction(ActionType, const std::string&, float, float, bool, bool, float) { return true; }
  // The name is taken by value, so RefreshAction can hand in currentActionName itself and the call
  // may overwrite that field without changing its own argument.
  virtual bool SetAction(ActionType type, std::string actionName, float time, float cross, bool loopAnimation,
                         bool showLastFrame, float beginTimePos);
  virtual QualityLevels GetEffectQualityLevel();
  virtual void playAction(const std::string& actionName, float time, float cross, bool loopAnimation,
                          bool showLastFrame, float beginTimePos);
  virtual void doFightAction() {}
  virtual void readPostureMoveInput() {}
  virtual void processAction(float now);
  virtual bool idleCanComplete(float) { return currentAction == ActionType::Idle; }
  virtual bool ActionCanComplete(float now);
  virtual void setToIdleAction();
  // ----- hit reactions (CustomActorReaction.cpp) -----
  virtual void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds);
  virtual void Die(uint32_t sponsorId, bool immediately);
  virtual void OnReviviscent();
  virtual void SetControlEnabled(bool) {}
  virtual void SetAttackControlEnabled(bool) {}
  virtual void SetActorDisposeState(bool) {}
  // ----- movement (CustomActorMove.cpp) -----
  virtual void onMoveStarted(OvyraEngine::Vector3, bool) {}
  virtual void OnMoveChanged(OvyraEngine::Vector3, bool) {}
  virtual void onMoveStoped(bool) {}
  virtual bool CanAttack(CustomActor* target, bool bCheckState);
  // The first steps of every attack rule, inline for the overrides that the target walks ask
  // per actor: a target, alive when the state counts, of a kind that may be attacked at all.
  static bool AttackableTarget(const CustomActor* target, bool bCheckState) {
    if (!target) return false;
    // With bCheckState false a dead target passes. IsDie is also false for an actor without a
    // battle module, so one not yet through Init counts as alive.
    if (bCheckState && target->IsDie()) return false;
    // Kinds not listed can be attacked, so a new ActorType that must be spared has to be added
    // here. Overrides still apply their own rules after this.
    switch (target->actorType) {
      case ActorType::eFunNpc:
      case ActorType::ePet:
      case ActorType::eWujiang:
        return false;
      default:
        return true;
    }
  }
  virtual void StopMove(bool localStop);
  virtual void CancelLocalStatus() {}
  virtual bool IsPlayerMoveLimit(float, float) { return false; }
  virtual void SetRemotePos(float x, float z);
  virtual void playRunAction();
  virtual void OnRemoteRuning();
  virtual void destorySelectedEffect();
  virtual void createSelectedEffect();
  virtual void onUserBattleModeChanged(bool initiative);
  virtual void onSceneAreaChanged();
  // The point form of a server-driven run.
  virtual void StartRemoteMove(OvyraEngine::Vector3 target, float acceleratorTime, bool initiative);
  // Answers with a reference, so an override must return a string that outlives the call, not a
  // temporary. A name set by SetIdleName is not looked at here.
  virtual const std::string& GetIdleActionName() { return IdleName[0]; }
  virtual OvyraEngine::Transform* GetBone(const std::string& boneName);
  virtual bool InPickUpType(uint8_t, int32_t) { return false; }
  virtual bool IsShowInTargetHead() { return true; }
  virtual void SetAnimationCullingType(OvyraEngine::AnimationCullingType t);
  virtual void RefreshHeadOnSelectState(bool) {}
  virtual void ResetCacheData() {}
  virtual void SetChangeModelId(uint16_t, uint16_t, uint16_t, uint32_t, uint32_t, bool) {}
  virtual void SetChangeShowWaitCD(uint32_t) {}
  virtual float GetModelScale() { return 1; }
  virtual void CheckInitVisibility();

  // ----- lifecycle -----
  void FrameInitEnd();
  // Throws when a module of that id is already registered.
  void AddModule(OvyraEngine::Ref<ActorModule> module);
  // Null for an id that is not registered, as before Init and after Reset. The map keeps
  // ownership, so do not store the pointer across a Reset.
  ActorModule* GetModule(ActorModule::ModuleId id) const;
  // Only raises a flag: the actor stays whole and usable until whoever reads the flag removes it.
  // Reset lowers the flag again.
  void MarkDestroy() { destroyFlag = true; }
  bool IsMarkDestroy() const { return destroyFlag; }
  void DestroyGameObject();
  // Tells of the root object, not of this one. It stays false after OnDestroy alone and turns true
  // once the root is gone, even when a script destroyed it.
  bool IsDestroyed() const { return !OvyraEngine::Alive(gameObject); }
  ActorType GetActorType() const { return actorType; }
  float Scale() const { return _scale; }
  // v in thousandths.
  void SetScale(int32_t v);
  void SetIdleName(const std::string& idleName);
  // Stores the name without starting anything, so the clip now playing goes on; SetIdleName also
  // switches to idle at once.
  void SetDynamicIdleName(const std::string& idleName) { m_idleName = idleName; }
  void SetRunName(const std::string& runName);
  void SetDynamicRunName(const std::string& runName);
  void RefreshRunAction();
  void RefreshAction();
  // The clip name of an action with its parameter; empty, with a logged error, for a type
  // outside the table.
  std::string GetActionName(ActionType type, int32_t param);
  void playMountAction(const std::string& actionName, float time, float cross, bool loopAnimation);
  static void CheckRestRideIdleActionArray();
  static void CheckRestRideRunActionArray();
  static void CheckRestLoadRideActionArray();
  void PlayerActionByName(const std::string& actionName, uint32_t nSpeed, bool loopAnimation, uint32_t nLastTime,
                          uint32_t nPassTime, const std::string& sResPath, const std::string& sBoneName);
  void processActionLastTime(float now);
  // Parameter 0 is IdleType::Idle, looped. The six-argument form is used, so a name given to
  // SetIdleName is not passed on.
  void Recover() { SetAction(ActionType::Idle, 0, 0, 0, true, false); }
  // Touches no animation. It leaves an action that does not loop and whose end time, 0, has
  // passed, so code that checks these fields can move on.
  void StopAction() {
    actionCompleteTime = 0;
    currentActionLoop = false;
  }
  bool HasAction(const std::string& actionName) const;
  float GetActionTime(const std::string& actionName) const;
  float GetMountActionTime(const std::string& actionName) const;
  void BreakActionEffect();
  void updateEffects();
  // The global table's text of a key, or none (ride-list overrides).
  static std::optional<std::string> GlobalTableText(const std::string& key);
  void OnMiss(uint32_t sponsorId);
  void OnInvincible(uint32_t sponsorId);
  void OnXiShow(uint32_t sponsorId, int64_t xishou);
  void OnHuDunDiKang(CustomActor* sponsor, int64_t costHuDun);
  void OnRecover(int64_t recoverHp);
  void setMaterialHighLight(float value);
  void updateHighLight();
  void startMaterialDissolve(float duration, std::function<void()> onFinish);
  void updateDissolve();
  // Hook: takes a shared object from the game manager's cache of loaded objects (bundle, name).
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string&, const std::string&)>
      getPoolObject;

  // ----- movement -----
  bool _startMove(OvyraEngine::Vector3 targetPoint, float speed, float acceleratorTime, bool initiative,
                  bool pauseByCorner, bool changeDir);
  bool StartMove(OvyraEngine::Vector3 dist, float acceleratorTime, bool initiative, bool pauseByCorner, bool forceRun,
                 bool rayCast);
  bool StartMove(float endX, float endY, float acceleratorTime, bool initiative, bool pauseByCorner, bool forceRun);
  bool MoveTo(OvyraEngine::Vector3 position, uint32_t actionId, float& moveTime, bool changeDir);
  bool MoveTo(float endX, float endY, uint32_t actionId, float& moveTime, bool changeDir);
  void StopRemoteMove();
  void StopLocalMove();
  float Speed() const { return _speed; }
  void Speed(float v);
  bool RayCast(OvyraEngine::Vector3 orign, OvyraEngine::Vector3 dest, OvyraEngine::Vector3& lastPosition);
  void UpdateMoving();
  void UpdateRotation();
  bool RemoteMove(float endX, float endY, float acceleratorTime, bool initiative);
  // The one test of movement: IsPathing, IsInitiativeMoving and ReachCorner all build on it, so a
  // new moving status must be added here to count in them.
  bool IsMoving() const { return _moveStatus == ActorMoveStatus::ePathing; }
  bool IsPathing() const { return IsMoving(); }
  bool IsInitiativeMoving() const { return IsMoving() && _initiative; }
  // Less than 0.1 left counts, so 0.08 does and 0.5 does not. The moving test matters, because
  // _remainingDistance starts at 0 and an actor that never moved would otherwise seem to have
  // arrived.
  bool ReachCorner() const { return IsMoving() && _remainingDistance < CornnerDiff; }
  void StopSkillAttack() {
    if (battleModule) battleModule->StopAttack();
  }
  void setNextSkillId(uint32_t skillId, uint8_t skillLevel) {
    _nextSkillId = skillId;
    _nextSkillLevel = skillLevel;
  }
  // Where raw packets go; unset, to the gate connection (tests take them here).
  static inline std::function<void(ByteBuffer&)> sendRawPacket;
  static void SendRawPacket(ByteBuffer& b);

  // ----- per-frame update and queries -----
  void processAttack(float time);
  void updateDelayDestroyObjects();
  void updateDestroyLine(bool forceRemove);
  void updateFlyBackModelPos();
  bool IsPlayer() const { return actorType == ActorType::ePlayer; }
  // Not virtual, like IsSitting below, so through this base the answer is false whatever the kind;
  // a kind that flies cannot change it by declaring its own.
  bool IsFlying() const { return false; }
  bool IsSitting() const { return false; }
  bool IsDead() const { return IsDie(); }
  bool IsAttacking() const { return battleModule && battleModule->IsAttacking(); }
  bool CanMove();
  // Values other than eOwnerGlobalId are dropped without a message. The owner goes through the
  // virtual setter, so a kind that reacts to a new owner is told.
  void UpdateActorDesc(DescType descType, uint32_t value) {
    if (descType == DescType::eOwnerGlobalId) SetOwnerGlobalId(value);
  }
  virtual bool IsJudgeTiredValue() { return false; }
  virtual uint8_t GetJudgeSpcTiredType() { return 0; }
  virtual uint8_t GetJudgeSpcTiredValue() { return 0; }

  // ----- models -----
  void CallModelLoadedListener();
  // Keep the id that comes back: RemoveModelLoadedListener needs it, since two std::function
  // objects cannot be compared to find the callback.
  size_t AddModelLoadedListener(std::function<void()> cb);
  void RemoveModelLoadedListener(size_t id);
  int32_t GetModelId() const { return modelId; }
  OvyraEngine::Transform* FollowTransform();
  void takeoffMount();
  bool IsMountShowed() const { return mountShowed; }
  void SetFlyBackId(uint16_t flybackId);
  OvyraEngine::Vector3 FlyBackPosition() const;
  static OvyraEngine::Transform* FlyRootTf();
  // ----- line effects -----
  void PlayLineEffect(const LineInfo& lineInfo);
  void PlayLineLimitTimeEffect(const LineInfo& lineInfo, float nTime);
  // Only lineId matters here; the other fields of the info may be left at their defaults.
  void RemoveLineEffect(const LineInfo& lineInfo) { RemoveLineEffect(lineInfo.lineId); }
  void RemoveLineEffect(uint32_t lineId);
  void loadLineEffect();
  void clearLineEffect() {}
  void _AddLineInfo(OvyraEngine::GameObject* obj, const LineData& data, const LineInfo& lineInfo, ActorLineInfo& record);
  void _removeLineEffect(const LineInfo& lineInfo, ActorLineInfo& record);
  void loadLineAsset(const LineData& data, std::function<void(OvyraEngine::GameObject*)> done);
  // How line assets arrive; the actor's resource helper unless a test drives them by hand.
  static inline std::function<void(CustomActor* actor, const std::string& bundle, const std::string& asset,
                                   std::function<void(OvyraEngine::GameObject*)> done)>
      lineAssetLoader;
  void destroyDelayObjects();
  void AddDelayDestroy(OvyraEngine::GameObject* obj, float delayTime);
  // Destroys the delayed objects whose time has come.
  void updateDelayDestroy(float time);
  void destroyLoopEffect();
  OvyraEngine::Ref<EffectInstance> PlayEffect(uint32_t effectId, bool isUnmanaged, OvyraEngine::Vector3 offset,
                                              EffectManager::LoadCallback finish, bool bCheckUseCount);
  // Depth first below parent; parent itself is not compared.
  static OvyraEngine::Transform* GetBoneInChild(OvyraEngine::Transform* parent, const std::string& boneName);
  OvyraEngine::Ref<EffectInstance> PlayEffectInBone(uint32_t effectId, const std::string& boneName,
                                                    EffectManager::LoadCallback finish);

  // ----- head title and talk -----
  void SetName(const std::string& name, const std::string& title, const std::string& celebrityname);
  void SetNameColor(const std::string& color);
  void InitHpInfo(float nHp, float nMaxHp);
  void UpdateHpInfo(float nHp, float nMaxHp);
  void UpdateHuDunInfo(float nHuDun, float nMaxHuDun);
  void ShowCastProgress(float time, float value);
  void RefreshHeadTitleOffsetPos(float nHeight);
  // Without a head title, as before Init and after Reset, a height of 2 is given, so callers can
  // place things above the actor with no test of their own.
  uint32_t HeaderHeight() const { return headTitleComp ? headTitleComp->Height() : 2; }
  OvyraEngine::Transform* GetHeadTransform() { return headTitleComp ? headTitleComp->GetUITransform() : nullptr; }
  void Say(const std::string& content, float time, float interval, uint8_t count, uint16_t soundId);
  TalkController* GetTalkController(bool autoCreate);
  void ConnectHeadAndTalkPos();

  // ----- placement and clicks -----
  OvyraEngine::Vector3 GetPositon() const;
  OvyraEngine::Vector2 GetPlanePositon() const;
  bool IsRotating() const { return _rotating; }
  // After DestroyGameObject TF is null, and world forward is given so that callers still get a
  // direction. GetRotation answers identity in the same case, and GetEura is built on it.
  OvyraEngine::Vector3 GetDir() const { return TF ? TF->forward() : OvyraEngine::Vector3::forward(); }
  OvyraEngine::Vector3 GetForward() const { return GetDir(); }
  OvyraEngine::Quaternion GetRotation() const { return TF ? TF->rotation() : OvyraEngine::Quaternion::identity(); }
  OvyraEngine::Vector3 GetEura() const { return GetRotation().eulerAngles(); }
  void SetMoveInfo(const ActorMoveInfo& info);
  void StartRemoteMove(float endX, float endY, float acceleratorTime, bool initiative);
  OvyraEngine::BoxCollider* GetBoxCollider();

  // ----- selection, battle mode, area -----
  void UpdateSelectedEffect();
  void SetUserBattleMode(BattleMode bm, bool initiative);
  BattleMode GetUserBattleMode() const { return userBattleMode; }
  BattleMode GetRealBattleMode() const;
  void SetSceneAreaId(int32_t sid);
  int32_t GetSceneAreaId() const { return sceneAreaId; }
  CampDefine GetCampId() const { return campId; }
  // False while there is no battle module. Reset drops the module from the map but not from
  // battleModule, so until the next Init this still reads the old one.
  bool IsDie() const { return battleModule && battleModule->IsDie; }
  bool IsLocalPlayerGroup() const;
  // Language text of a file, or null.
  static const std::string* LangText(uint32_t file, uint32_t index);
  // Whether the scene is shown (script API's "SMap" debug flag).
  static inline bool smapShow = true;

  // ----- materials and visibility -----
  void setMaterial(OvyraEngine::GameObject* model);
  void setMountMaterial(OvyraEngine::GameObject* model);
  void clearMaterial();
  void clearMountMaterial();
  void clearCharMaterialHighLight();
  void clearMountMaterialHighLight();
  void clearCharMaterialDissolve();
  // Records the flag only; no renderer is touched, so the body does not change by this call alone.
  void SetBodyVisible(bool v) {
    if (m_bodyVisible != v) m_bodyVisible = v;
  }
  bool IsBodyVisible() const { return m_bodyVisible; }
  bool BodyVisible() const { return m_bodyVisible; }
  static void SetEnableAnimation(OvyraEngine::Animation* a, bool bEnable) {
    if (OvyraEngine::Alive(a)) a->SetEnabled(bEnable);
  }
  // May be null or point at a component that is already destroyed, so test it with Alive before
  // use.
  OvyraEngine::Animation* ActorAnimation() const { return m_ActorAnimation.Get(); }
  ActionType CurAction() const { return currentAction; }
  const std::string& CurActionName() const { return currentActionName; }

  // ----- fields, in declaration order -----
  // What the target walks read of every actor in reach comes first, beside the object's head.
  uint32_t globalId_ = 0;
  ActorType actorType = ActorType::eInValid;
  SceneObjType sceneObjType = SceneObjType::eNull;
  uint16_t configId = 0;
  CampDefine campId = CampDefine::None;
  uint32_t ownGlobalId = 0;
  uint32_t SelectTargetTurns = 0;
  float SelectTargetDist = 0;
  // Not owned. Looked up once in the constructor, so a manager replaced later is not noticed by
  // this actor.
  EffectManager* m_EffectMgr = nullptr;
  SoundManager* m_SoundMgr = nullptr;
  bool destroyFlag = false;
  bool bInSensorList = false;
  float actionCompleteTime = 0;
  float actionLastTime = 0;
  ActionType currentAction = ActionType::None;
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> _flyRootTf;
  // A value of -1 means that the action was started by name; RefreshAction then replays it by
  // currentActionName, and otherwise by this number.
  int32_t currentActionParam = 0;
  std::string currentActionName;
  float currentActionTime = 0;
  bool currentActionLoop = false;
  bool currentActionShowLastFrame = false;
  int32_t currentPostureActionParam = 0;
  float currentPostureActionTime = 0;
  bool currentPostureActionLoop = false;
  std::string actorName;
  std::string title;
  uint16_t level = 0;
  // Owns the modules. The map is sorted, so Reset shuts them down in rising order of ModuleId, not
  // in the order they were added.
  std::map<ActorModule::ModuleId, OvyraEngine::Ref<ActorModule>> dictActorModule;
  // The same object as in dictActorModule, held by type to save a lookup and a cast. The map and
  // this field must be replaced together, as Init does.
  OvyraEngine::Ref<BattleModule> battleModule;
  OvyraEngine::Ref<ValueModule> valueModule;
  OvyraEngine::Ref<LineModule> lineModule;
  OvyraEngine::Ref<HeadTitleController> headTitleComp;
  OvyraEngine::Ref<TalkController> _talkController;
  std::vector<std::pair<size_t, std::function<void()>>> ModelLoadedListener;
  // Starts at -1 and is signed and wider than the uint16_t that setModelId takes, so -1 cannot
  // clash with an id from 0 to 65535.
  int32_t modelId = -1;
  int32_t modelNeedUnload = -1;
  int32_t mountId = -1;
  int32_t mountNeedUnload = -1;
  bool mountShowed = false;
  bool refreshEquipedMount = false;
  uint16_t flybackId = 0;
  uint16_t flybackIdRealease = 0;
  std::unique_ptr<FlyBackData> flyBackData;
  float _scale = 1;
  bool _bInitVisible = true;
  uint16_t nDirtyModelId = 0;
  OvyraEngine::Ref<OvyraEngine::GameObject> model;
  OvyraEngine::Ref<OvyraEngine::GameObject> modelShadow;
  OvyraEngine::Ref<OvyraEngine::GameObject> mountModel;
  OvyraEngine::Ref<OvyraEngine::GameObject> flyBackModel;
  OvyraEngine::Transform* flyBackModelTf = nullptr;
  float flyUpdateCheckTime = 0;
  OvyraEngine::Vector3 flyVelocity;
  OvyraEngine::Ref<OvyraEngine::GameObject> dissolveObj;
  OvyraEngine::Ref<EffectInstance> selectedEffectIns;
  OvyraEngine::Ref<OvyraEngine::BoxCollider> boxCollider;
  LogicManager* logicMgr = nullptr;
  OvyraEngine::Transform* followTransform = nullptr;
  bool followTransformDirty = false;
  uint32_t GroupId = 0;
  std::vector<DelayDestroyObject> delayDestroyObjects;
  ActorMoveInfo actorMoveInfo;
  // Null after DestroyGameObject, but set and dead when the scene destroyed the root, so a null
  // test alone is not enough: use Alive.
  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  // The transform of gameObject, kept to spare the lookup. It is set and cleared together with
  // gameObject and tfHeld_; replace one and the others must follow.
  OvyraEngine::Transform* TF = nullptr;
  // Keeps TF readable when a script destroys the actor's object under it: the calls through
  // TF then meet a dead transform instead of freed memory.
  OvyraEngine::Ref<OvyraEngine::Transform> tfHeld_;
  // Taken by Init when missing and put back by OnDestroy, so it lives through a Reset.
  OvyraEngine::Ref<ResHelper> resHelper;
  int32_t sceneAreaId = 0;
  BattleMode userBattleMode = BattleMode::eFreePK;
  OvyraEngine::Ref<OvyraEngine::Animation> m_ActorAnimation;
  OvyraEngine::Ref<OvyraEngine::Animation> m_MountAnimation;
  std::map<std::string, SkillEffectData> m_effects;
  // Entries can be null, which is why Reset tests each one before destroying it.
  std::vector<OvyraEngine::Ref<EffectInstance>> m_effectInstances;
  OvyraEngine::Ref<EffectInstance> m_LoopEffect;
  OvyraEngine::Ref<EffectInstance> m_CurrentActionEffect;
  // Null until the first Init and kept by later ones, so code that can run earlier has to test it,
  // and m_lineTimeLimitObjects likewise.
  std::unique_ptr<std::map<uint32_t, ActorLineInfo>> m_lineObjects;
  std::unique_ptr<std::vector<ActorLineTimeLimitInfo>> m_lineTimeLimitObjects;
  // Set by each timed line added, cleared once the list is found empty: the frame's expiry
  // check skips the list, a separate allocation, while it is known to be empty.
  bool _mayHaveTimedLines = false;
  std::optional<std::string> m_idleName;
  // No value differs from an empty name: on a fresh actor SetRunName with an empty string still
  // counts as a change.
  std::optional<std::string> m_runName;
  bool m_bodyVisible = true;
  uint32_t ride_master_globalId = 0;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> charLightMaterials;
  std::vector<OvyraEngine::Ref<OvyraEngine::Material>> mountLightMaterials;
  float highLight = 0;
  float dissolve = -1;
  float dissolveDuration = 1;
  std::function<void()> dissolveFinish;
  bool _interactiveEventSetup = false;
  // movement state
  float _speed = 0;
  float _distance = 0;
  float _distanceScalc = 0;
  OvyraEngine::Vector3 _velocity;
  ActorMoveStatus _moveStatus = ActorMoveStatus::eStop;
  bool _initiative = false;
  float _acceleratorTime = 0;
  bool _ispathing = false;
  bool _pauseByCorner = false;
  bool IsRemoteRunning = false;
  OvyraEngine::Vector3 _targetPoint;
  bool _rotating = false;
  OvyraEngine::Vector3 _targetDir;
  float SkillSpeedUp = 1;
  OvyraEngine::Vector3 _moveStartPoint;
  float _moveStartTime = 0;
  float _serialMoveStartTime = 0;
  float _moveTimeElapased = 0;
  float _remainingDistance = 0;
  float _currentMoveSpeed = 0;
  float _acceleratorEndTime = 0;
  float _acceleration = 0;
  uint32_t _nextSkillId = 0;
  uint8_t _nextSkillLevel = 0;
  bool _isMoveTo = false;

  // Next id handed to a model-loaded listener.
  size_t nextListenerId_ = 1;
};

// Component of the root object that forwards a click to its actor.
class MouseComponent final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(MouseComponent)
 public:
  // Filled by Init with a call to the actor's onMouseDown. It runs from OnMouseUpAsButton, so on
  // the release of the button and not on the press its name suggests.
  std::function<void()> OnMouseDownHandle;
  // Not over a UI element: the handler runs.
  void OnMouseUpAsButton() override;
};

}  // namespace OvyraExtend
