#pragma once
// The actor of every other player and the base of every player-like actor: its look ids and
// look objects, activity state, social lines, mount and riding along, and the look extras.
// Look and rules in Player.cpp, descriptions in PlayerDesc.cpp, mounts in PlayerMount.cpp,
// look extras in PlayerLook.cpp.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "actors/ActorExtendPart.h"
#include "actors/CustomActor.h"
#include "engine/Animation.h"

namespace OvyraExtend {

class ActorPart;
class ChangePlayer;
struct ActorShowData;
struct MountFacadeInfo;

// Nearly every actor of a kind is of that kind's own class: the exact type settles the cast
// without the hierarchy walk of dynamic_cast, which the attack rule would pay per target.
template <class T>
T* KindCast(CustomActor* a) {
  if (!a) return nullptr;
  return typeid(*a) == typeid(T) ? static_cast<T*>(a) : dynamic_cast<T*>(a);
}

// The activity bits of a player, with one state value byte beside them.
struct PlayerState {
  static constexpr uint32_t eSitdown = 1, eDig = 2, eCollect = 4, eFish = 8, eBigJump = 16;
  static bool HasSitdown(uint32_t state) { return (state & eSitdown) != 0; }
  static bool HasDig(uint32_t state) { return (state & eDig) != 0; }
  static bool HasCollect(uint32_t state) { return (state & eCollect) != 0; }
  static bool HasFish(uint32_t state) { return (state & eFish) != 0; }
  static bool HasStateChanged(uint32_t oldState, uint32_t newState, uint32_t bit) {
    return ((oldState ^ newState) & bit) != 0;
  }
};

class Player : public CustomActor {
 public:
  enum class DescType : uint8_t {
    eBody = 1, eWeapon, eMount, eMountState, ePlayerState, eTeam, eFamily, eFamilyPos, eTouxian, eEvil,
    eLockTarget, eCamp, eBack, eCelebrity, eFlyback, eTitle, eWings, eJianQi, eFootPrint, eAnQi,
    eShowHeadImg, eMagicJobState, dressFootPrint, eFollowRide,
  };

  Player();
  ~Player() override;

  // ----- replaced base slots, in slot order -----
  float GetOriBodyHeight() override;
  uint32_t headTitleShowType() override { return 7; }
  bool FlyModelFollowPos() override;
  void SetOwnerGlobalId(uint32_t id) override;
  void OnMountIdChange(uint16_t id) override { UpdateHeadTitlePos(id != 0, 0); }
  void releaseMount() override;
  void OnPreRelaseOffMount() override { ClearFollowRideRef(); }
  void updateActorModuleTransform() override;
  CommonModelType getModelType() override { return CommonModelType::Other; }
  void setModelId(uint16_t id, bool force) override;
  void SetName(const std::string& name) override;
  using CustomActor::SetName;
  bool SetVisible(bool show) override;
  void SetHpBarColor() override;
  void destroyModel() override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using CustomActor::_SetPosition;
  void SetDirection(OvyraEngine::Vector3 dir, bool immediately) override;
  using CustomActor::SetDirection;
  std::string GetHeadIconPath(std::string& headIconName) override;
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  bool IsJumping() override;
  void OnUpdate(float time) override;
  float LaunchPostureAction(int32_t skillActionId, float postureTime, bool loopAnimation) override;
  bool SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                 bool showLastFrame) override;
  void PlayMountRunAction(ActionType type, OvyraEngine::AnimationState* rideClip, const std::string& actionName,
                          float time, float cross, bool loopAnimation) override;
  bool SetPreLoadAction(ActionType type, const std::string& actionName, float time, float cross, bool loopAnimation,
                        bool showLastFrame, float beginTimePos) override;
  bool SetAction(ActionType type, std::string actionName, float time, float cross, bool loopAnimation,
                 bool showLastFrame, float beginTimePos) override;
  void processAction(float now) override;
  bool idleCanComplete(float now) override;
  void setToIdleAction() override;
  void Struck(CustomActor* sponsor, int64_t damage, bool isHuiXin, bool isYinZhi, DamageSource ds) override;
  bool CanAttack(CustomActor* target, bool bCheckState) override;
  void playRunAction() override;
  void StartRemoteMove(OvyraEngine::Vector3 target, float acceleratorTime, bool initiative) override;
  using CustomActor::StartRemoteMove;
  void OnRemoteRuning() override {}
  float GetModelScale() override;
  void CheckInitVisibility() override;

  // ----- added slots, in order -----
  virtual void ResetFightOverTime(float seconds);
  virtual void onJumpStart();
  virtual void onJumpEnd();
  virtual void CompleteCurAction() {}
  virtual bool IsMale() { return configId != 3 && configId != 4; }
  virtual void SetTeamId(uint32_t id);
  virtual void SetFamilyId(uint32_t id);
  virtual bool GetTeamFightRel();
  virtual void OnEquipMount(bool) {}
  virtual void UpdateHeadTitlePos(bool mounted, float offset);
  virtual void sendReleaseMount() {}
  virtual void OnBigJump(OvyraEngine::Vector3 firstPoint) { (void)firstPoint; }
  virtual void OnBigJumpOne(OvyraEngine::Vector3 start, OvyraEngine::Vector3 end, bool last, int32_t jumpUpIndex) {
    (void)start, (void)end, (void)last, (void)jumpUpIndex;
  }
  virtual void OnBigJumpEnd() {}
  virtual void BigJump(const std::vector<OvyraEngine::Vector3>& points, const std::vector<int32_t>& jumpUpIndexes,
                       uint8_t count);
  virtual void startJumpMove(OvyraEngine::Vector3 dest, float seconds);
  virtual void cancelJumpMove();
  virtual void CheckOwnerState(uint32_t owner);
  virtual int32_t getModelChangeType() { return 0; }
  // A changed-form proxy's finished look becomes this player's body.
  virtual void onChangePlayerLoaded(OvyraEngine::GameObject* new_model, int32_t modelId);
  virtual void OnRestChangeModel() {}
  virtual void SetFollowRidePlayerPos(OvyraEngine::Vector3 pos, float speed);
  virtual void StartRemoteFollowMove(OvyraEngine::Vector3, float, bool) {}

  // ----- look (Player.cpp) -----
  void SetBodyId(uint16_t id, bool update);
  void SetWeaponId(uint16_t id, bool update);
  void SetBackId(uint16_t id, bool update);
  void SetWingsId(uint16_t id, bool update);
  void SetBodyAndWeapon(uint16_t body, uint16_t weapon, uint16_t back, uint16_t wings, uint16_t jianqi, bool update);
  uint16_t GetBodyId() const { return body; }
  uint16_t GetWeaponId() const { return weapon; }
  uint16_t GetBackId() const { return back; }
  uint16_t GetWingsId() const { return wingsId; }
  void updateShow();
  void PlayActorPartAction(const std::string& path, const std::string& bone, const std::string& dynamicAnima,
                           const std::string& animaName, float time, float cross, bool loopAnimation,
                           std::function<void()> callBack);
  // Clips added to the model's animation at run time, by the action they serve (ActorPart.cpp).
  void AddDynamicAnima(ActionType type, const std::vector<OvyraEngine::Ref<OvyraEngine::AnimationClip>>& clips);
  void AddDynamicAnima(OvyraEngine::AnimationClip* clip);
  void RemoveDynamicAnima(ActionType type);
  void RemoveDynamicAnima(const std::string& clipName);
  void ClearOldRefDynamicAnima();
  void ReAddDynamicAnima();
  bool IsInFightState() const;
  CustomActor* GetRemoteTarget() const;
  void SetRemoteTargetId(uint32_t id) { remoteTargetId = id; }
  void SetCharId(uint64_t id) { nCharId = id; }
  uint64_t GetCharId() const { return nCharId; }
  void SetSpecialSkillId(int32_t skillId, int32_t skillLevel) {
    if (SpecialSkillId == skillId && SpecialSkillLevel == skillLevel) return;
    SpecialSkillId = skillId;
    SpecialSkillLevel = skillLevel;
  }
  void SetEquipHeroId(uint32_t id) {
    if (equipHeroId != id) equipHeroId = id;
  }
  // The kingship bundle's clips, loaded through the actor's resource helper unless a test
  // drives them (bundle, done with the loaded objects; the answer keeps the bundle).
  using ClipLoader = std::function<void(Player*, const std::string&, ResHelper::BoolAction<ResHelper::Objects>)>;
  static inline ClipLoader loadKingshipClips;

  // ----- descriptions and state (PlayerDesc.cpp) -----
  void UpdatePlayerDesc(DescType descType, uint32_t value);
  void SetPlayerState(uint32_t state, uint8_t value);
  void UpdatePlayerState(uint32_t state, uint8_t value);
  bool HasPlayerState(uint32_t bits) const { return (playerState & bits) != 0; }
  void AddPlayerState(uint32_t bits) { playerState |= bits; }
  uint8_t GetStateValue() const { return stateValue; }
  // Fishing (PlayerFish.cpp).
  virtual void DiaoYu(uint8_t stage);
  virtual void StopDiaoYu();
  void UpdateNameByIsWorldStatusChange(bool isWorld);
  const std::string& GetRealName() const { return realName; }
  void SetFamilyName(const std::string& name);
  void SetFamilyPosName(const std::string& name);
  void SetFamilyPos(uint8_t pos);
  void UpdataFamilyInfo(uint32_t familyId, const std::string& name, uint8_t pos, const std::string& posName);
  void UpdataPlayerExtNameInfo();
  const std::string& GetFamilyName() const { return familyName; }
  std::string GetFamilyPosName() const;
  uint32_t GetFamilyId() const { return playerFamilyId; }
  uint8_t GetFamilyPos() const { return playerFamilyPos; }
  uint32_t GetTeamId() const { return playerTeamId; }
  // Stores the team id without recolouring any bar.
  void SetTeamIdValue(uint32_t id) { playerTeamId = id; }
  uint16_t GetPlayerCeleBrity() const { return playerCeleBrity; }
  void SetTouxianId(uint32_t id);
  void UpdateTouxianInfo();
  void SetTitleId(uint32_t id);
  void SetEvil(uint32_t value);
  void SetCeleBrity(uint16_t rank);
  void SetAnger(int8_t value);
  void SetMilitaryNameId(uint16_t id);
  void SetMilitaryName(const std::string& name);
  void ChangeHeadImage(uint32_t value);
  void ShowOtherImage(const std::string& name);
  void HideOtherImage();
  void SetMagicJobState(uint32_t value) { bMagicJob = value != 0; }
  bool GetMagicJobState() const { return bMagicJob; }
  void SetFlybackId(uint16_t id, bool update) {
    if (update) SetFlyBackId(id);
  }
  void UpdateFlyBackInfo(uint16_t id) { SetFlyBackId(id); }
  void checkShowFirstDamage(float now);

  // ----- mounts and riding along (PlayerMount.cpp) -----
  void SetEquipMountId(int32_t id, bool update);
  void UpdateMountState(uint16_t state, bool update);
  void EquipMount(bool showMessages);
  bool CanEquipMount(bool showMessages, bool operation);
  bool IsInEquipState();
  void SetFollowMasterRide(uint32_t masterId);
  void AddRideGuestPlayer(uint32_t guestId);
  void OnUpdateMountRide();
  void onMountMasterLoaded(OvyraEngine::GameObject* mount);
  void releaseFollowMount();
  void ClearFollowRideRef();
  bool IsFollowMasterRide() const { return ride_master_globalId != 0; }
  uint32_t GetRideGuestGlobalId() const { return ride_guest_globalId; }
  uint32_t GetFollowRideMasterGlobalId() const { return ride_master_globalId; }
  void SetFollowRideSpeed(float speed);
  // The mount-facade row of an id, or null.
  static const MountFacadeInfo* MountRow(int32_t id);

  // ----- look extras (PlayerLook.cpp) -----
  void SetJianQiId(uint16_t id, bool update);
  void SetAnQiId(uint16_t id, bool update);
  OvyraEngine::Vector3 GetAnQiModelOffset();
  void SetFootPrintId(uint16_t id, bool update);
  void UpdateFootPrintInfo();
  void destroyFootPrintModel();
  void SetDressFootPrintId(uint32_t id);
  void PrepareDressFootPrint();
  void processDressFootPrint(float now);
  void SetWingsAction(ActionType type, const std::string& actionName);
  void SetWingsAnimationEnable(bool enable);
  void ChangeWingsShowState();
  void ChangeFaBaoShowState();
  void ChangejianqiShowState();
  void ChangeAnQiShowState();

  // ----- fields -----
  // Look ids (show ids of the show table, 0 = none).
  uint16_t body = 0, weapon = 0, back = 0, wingsId = 0;
  uint16_t jianqiId = 0, hiddenWeaponId = 0, footprintId = 0;
  uint32_t dressfootprintId = 0;
  uint16_t wingidCache = 0, fabaoidCache = 0, jianqiidCache = 0, anqiidCache = 0;
  // The part objects of the current look and the rows they came from, index by index.
  std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> showObj;
  std::vector<const ActorShowData*> dataInfo;
  std::vector<OvyraEngine::Ref<OvyraEngine::Animation>> animaWings;
  std::vector<OvyraEngine::Ref<OvyraEngine::Animation>> roleAnimaWings;
  std::map<ActionType, std::vector<OvyraEngine::Ref<OvyraEngine::AnimationClip>>> dynamicActionAnima;
  OvyraEngine::Ref<ActorPart> oActorPart;
  std::map<ActorExtendPartType, OvyraEngine::Ref<ActorExtendPart>> actorExtendPartDic;
  OvyraEngine::Ref<OvyraEngine::GameObject> footprintModel;
  uint16_t footprintModelId = 0;  // the id footprintModel was loaded with
  const CommonEffectData* footprintEffectData = nullptr;
  std::optional<OvyraEngine::Vector3> anqiModelOffset;
  const ActorFootPrint* currentDressFootPrint = nullptr;
  const ActorFootPrint* DressFootPrintInfo = nullptr;
  std::array<float, ActorFootPrint::MaxFootCount> m_DressFootStepTime{};
  float m_fDressStepSoundPlayInterval = 2;

  // State.
  uint32_t playerState = 0;
  uint8_t stateValue = 0;
  float fightStateOverTime = 0;
  uint32_t remoteTargetId = 0;
  uint64_t nCharId = 0;
  int32_t SpecialSkillId = 0;
  int32_t SpecialSkillLevel = 0;
  uint32_t equipHeroId = 0;

  // Social.
  std::string familyName, familyPosName, realName;
  uint32_t playerTeamId = 0, playerFamilyId = 0;
  uint8_t playerFamilyPos = 1;
  uint32_t touxianId = 0, titleId = 0;
  uint16_t playerCeleBrity = 0;
  uint32_t nEvil = 0;
  uint8_t anger = 255;
  uint16_t militaryId = 0;
  std::string sMilitaryName;
  uint32_t showHeadImgVal = 0;
  float lastCheckFirstDamageTime = 0;
  bool bMagicJob = false;

  // Mount and riding along.
  int32_t equipMountId = -1;
  bool tryMount = false;
  float canMountTime = 0;
  OvyraEngine::Ref<Player> oGuestRidePlayer;
  uint32_t ride_guest_globalId = 0;
  float nRevertSpeed = 0;

  // Jumps (PlayerJump.cpp). A hop slides the actor while its model rises and falls; a big
  // jump carries the actor itself along a parabola through a chain of points.
  void SelfJump(OvyraEngine::Vector3 start, OvyraEngine::Vector3 dest);
  void BigJump(float x, float y, float z, int32_t jumpUpIndex);
  void StopBigJump();
  void cancelJumpAction();
  void processJump(float now);
  void processJumpMove(float now);
  float fJumpT = 0, fJumpH = 0, fJumpStart = 0, fJumpV = 0, fJumpA = 0, fJumpDownTime = 0;
  bool jumpModelMove = true;
  OvyraEngine::Vector3 jumpMoveStartPos, jumpMoveDestPos;
  float jumpMoveStartTime = 0, jumpMoveTime = 0;
  uint8_t bigJumpIndex = 0, bigJumpMaxIndex = 0;
  std::vector<OvyraEngine::Vector3> bigJumpVec;
  std::vector<int32_t> tJumpUpIndex;

  // ----- transformation (PlayerChange.cpp) -----
  void SetChangeModelId(uint16_t monId, uint16_t weaponId, uint16_t wingsShowId, uint32_t showCD, uint32_t waitCD,
                        bool update) override;
  bool IsChangeRoleStateIng() const { return bChangeModel || bChangeModelIng; }
  virtual void onChangeModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId);
  void ChangeModelData();
  void RestChangeModel();
  void destroyChangeModel();
  void destroyChangePlayer();
  bool bChangeModel = false;
  bool bChangeModelIng = false;
  bool bUpDateModelOnReset = false;
  float nChangeModelIngTick = 0;
  uint16_t nChangeMonId = 0, nChangeModelId = 0;
  int32_t modelChangeId = -1;
  int32_t modelChangeNeedUnload = -1;
  OvyraEngine::Ref<OvyraEngine::GameObject> modelChange;
  OvyraEngine::Ref<ChangePlayer> changePlayer;
  float nChangeShowCD = 0, nChangeShowWaitCD = 0;
  // The player's own look, set aside while a shape is shown.
  OvyraEngine::Ref<OvyraEngine::GameObject> roleModel;
  OvyraEngine::Ref<OvyraEngine::Animation> roleActorAnimation, roleRideAnimation;
  std::map<std::string, SkillEffectData> m_Roleffects;

  // ----- fishing (PlayerFish.cpp) -----
  enum class FishType : uint8_t { Start = 1, Idle, GoodIdle, GoodIdle2, FishPars, FishAwardBox, Count };
  static constexpr const char* kDiaoYuPrefab = "Props/Prefabs/Other/DiaoYu";
  OvyraEngine::Transform* GetAttachDiaoYu();
  // The end of a fishing clip while fishing; only the local player steps on.
  virtual void OnDiaoYuActionEnd();
  // The stage the scripts chose to follow the cast (the local player's).
  virtual uint8_t NextFishAct() { return 0; }
  OvyraEngine::Ref<OvyraEngine::Transform> diaoyuAttachTf;
  OvyraEngine::Ref<OvyraEngine::GameObject> yuGanObj, yuLouObj;
  std::optional<std::string> sDiaoYuAnima;
  // Fishing and wedding bundles, through the actor's resource helper unless a test drives
  // them (bundle, clips or objects, done with what arrived; the answer keeps the bundle).
  using BundleLoader =
      std::function<void(Player*, const std::string&, bool, ResHelper::BoolAction<ResHelper::Objects>)>;
  static inline BundleLoader loadBundle;
  static inline std::function<void(Player*, const std::string&)> unloadBundle;
  void LoadBundle(const std::string& bundle, bool clip, ResHelper::BoolAction<ResHelper::Objects> done);
  void UnloadBundle(const std::string& bundle);

  // ----- wedding processions (PlayerWedding.cpp) -----
  // Starts following an actor; the local player's.
  virtual void SetFollowActor(uint32_t) {}

  static inline float MoveAcceleratorTime = 0.2f;
  static inline float BigJumpV0 = 10;
  static inline float fJumpAccelerator = -18;

 protected:
  // CanAttack's rule, inline in actors/PlayerAttack.h for the local player's override, which
  // the target walks ask for every actor in reach.
  inline bool AttackRule(CustomActor* target, bool bCheckState);

 private:
  // The rule's rest for player and escort targets: safe areas, battle modes, teams.
  bool AttackRuleOfPlayers(CustomActor* target);
  bool onPlayerModelLoaded(OvyraEngine::GameObject* model, const std::vector<OvyraEngine::GameObject*>& objs,
                           const std::vector<const ActorShowData*>& rows, uint16_t bodyId, uint16_t reqModel,
                           uint16_t reqWeapon, uint16_t reqBack, uint16_t reqWings);
  void giveBackParts();
  void findWings(OvyraEngine::GameObject* new_model, int32_t modelId);
  void placeRod(OvyraEngine::Transform* bone);
  void playRodClip();
  bool onDiaoYuPrefab(const ResHelper::Objects& objs, uint8_t stage, const std::string& clipName);
  bool onDiaoYuClips(const ResHelper::Objects& objs, uint8_t stage, const std::string& clipName, const std::string& bundle);
  void giveBackShape();
  static void WalkLayer(OvyraEngine::Transform* t, int32_t layer);
  void setExtendPart(ActorExtendPartType kind, uint16_t id, bool update);
  // Mount model id of the equipped row, 0 (with one logged error per id) without a row.
  uint16_t equippedMountModel();
};

}  // namespace OvyraExtend
