#pragma once
// A wedding procession: a player-looking figure on a mount, carried by up to four bearers
// seated on the mount's bones, with the married player riding hidden inside. Clips for
// riding, bowing and walking are loaded on demand.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "actors/Monster.h"
#include "actors/Player.h"

namespace OvyraExtend {

// A bearer: a monster outside the registry seated on the procession's mount, which it
// borrows and never gives back to the model cache.
class PlayerWeddingFollow : public Monster {
 public:
  // ----- overrides, in slot order -----
  void SetMountId(uint16_t id) override;
  void updateActorModuleTransform() override;
  void onMountLoaded(OvyraEngine::GameObject* mount) override;
  // The borrowed mount is only forgotten.
  void releaseMount() override;

  void SetMountObj(OvyraEngine::GameObject* mount, const std::string& boneName);
  OvyraEngine::Transform* GetRideBone(const std::string& name);

  std::string s_RideNodeNamePos;
};

class PlayerWeddingObj : public Player {
 public:
  enum class WeddingActionType : int32_t {
    RideWeddingIdle = 0, RideWeddingWalk, BaiTangIdle, BaiTang, RideSitIdle, RideSitWalk, Count
  };
  static const std::array<std::string, 6> WeddingActionRunName;
  static constexpr const char* kBallPart = "Props/Prefabs/Character/Monster/00111.prefab";

  // ----- overrides, in slot order -----
  void onMouseDown() override;
  void onMountLoaded(OvyraEngine::GameObject* mount) override;
  void onModelLoaded(OvyraEngine::GameObject* new_model, int32_t modelId) override;
  void _SetPosition(OvyraEngine::Vector3 p) override;
  using Player::_SetPosition;
  bool Init(ActorType type, uint32_t globalId, uint16_t configId, uint8_t configType) override;
  void OnDestroy() override;
  bool SetDynamicAction(ActionType type, const std::string& clipName, float time, float cross, bool loopAnimation,
                        bool showLastFrame, float beginTimePos) override;
  bool SetAction(ActionType type, int32_t param, float time, float cross, bool loopAnimation,
                 bool showLastFrame) override;
  OvyraEngine::AnimationState* GetMountActionName(ActionType type, std::string& actionName) override;
  bool SetAction(ActionType type, std::string actionName, float time, float cross, bool loopAnimation,
                 bool showLastFrame, float beginTimePos) override;
  void CompleteCurAction() override;
  void UpdateHeadTitlePos(bool mounted, float offset) override;

  // The announcement's extra value is the job whose look the procession wears.
  void PreInit(uint16_t jobId) { JobConfigId = jobId; }
  void UpdateWeddingObjDesc(uint8_t descType, uint32_t value);
  void UpdateMonsterFollow(uint32_t globalId);
  void AddFollow(CustomActor* actor) { oFollow = OvyraEngine::Ref<CustomActor>(actor); }
  void UpdateDynamicValue(uint32_t value);
  void onModelLoadedCallBack();
  void AddActorSpePart(uint16_t tableId, const std::string& boneName, size_t seat);
  void RefreshSpePartAction();
  void StartWeddingAction(ActionType type, const std::string& clipName, float time, float cross, bool loopAnimation,
                          bool showLastFrame);
  void ClearAnimation();

  OvyraEngine::Ref<CustomActor> oFollow;
  uint16_t JobConfigId = 0;
  uint16_t monConfigId = 0;
  uint16_t nMountId = 0;
  uint32_t nDynamicValue = 0;
  float nMountHeight = 0;
  std::optional<std::array<OvyraEngine::Ref<PlayerWeddingFollow>, 4>> PlayerWeddingFollows;
  static inline const std::array<std::string, 4> monPosModelNames = {"ride_11", "ride_12", "ride_21", "ride_22"};
  bool bLoadMoned = false;
  bool bChangeDynmamic = false;
  std::map<std::string, ActionType> dDynamicClip;
  bool bDesory = false;
  bool bLoading = false;
  bool bRideSit = false;

 private:
  struct WeddingAction {
    ActionType type;
    std::string clipName;
    float time, cross;
    bool loop, hold;
  };
  bool onClipsLoaded(const ResHelper::Objects& objs, const std::string& bundle, ActionType recordType,
                     const std::string& clipName);
  std::string clipBundle(const char* kind) const;
  // The action that started the clip bundle load in flight; played when the load ends.
  std::optional<WeddingAction> pendingAction;
  bool dressErrorLogged = false;
};

}  // namespace OvyraExtend
