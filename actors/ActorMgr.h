#pragma once
// The actor registry: a component on the persistent object "ActorMgr". It keeps every actor
// by global id, drives them each frame, checks the scene triggers and owns the shared model
// cache. Lookups and update in ActorMgr.cpp, the cache in ActorMgrModelCache.cpp, creation
// and removal in ActorMgrCreate.cpp.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "actors/ActorTypes.h"
#include "actors/OrderedIdMap.h"
#include "actors/DelayCreateActor.h"
#include "actors/TriggerInfo.h"
#include "framework/PoolEx.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "net/NetworkManager.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

class CustomActor;
class GateObj;
class CollectionObj;
class DropObj;
class LocalPlayer;
class Monster;
class NPC;
class Player;
struct ActorModelData;
struct ActorShowData;
class ResHelper;

class ActorMgr final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(ActorMgr)
 public:
  enum class CheckOption : int32_t { eLocalPlayer = 1, ePlayerMon = 2, eAll = 3, ePlayerMonEcsort = 4, ePlayer = 8 };
  using ForEachActorDelegate = std::function<bool(CustomActor*)>;
  // Takes an instance; answers true to keep it.
  using InstanceCallback = std::function<bool(OvyraEngine::GameObject*)>;
  using OnActorEvent = std::function<void(CustomActor*)>;

  // One free instance of a shared model.
  class ModelObj final : public OvyraEngine::Object, public IPoolExObject {
   public:
    void OnCreateFromPool() override {}
    void OnDestroyFromPool() override;
    OvyraEngine::Ref<OvyraEngine::GameObject> obj;
  };
  struct ModelCache {
    std::string abName;
    std::string assetName;
    int32_t RefCount = 0;
    OvyraEngine::Ref<OvyraEngine::GameObject> Object;
    std::unique_ptr<PoolEx<ModelObj>> Frees;
    std::vector<InstanceCallback> Callbacks;
    float nextCheckFreeTime = 0;
    float unloadTime = 0;
    bool loading = false;
  };
  struct ModelDestoryCache {
    OvyraEngine::Ref<OvyraEngine::GameObject> model;
    // Set when the portrait changed the model's materials: what to put back, by position.
    std::optional<std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>>> renderers;
    std::vector<OvyraEngine::Ref<OvyraEngine::Material>> old_materials;
    // The parts of an assembled look, each given back under its row's bundle.
    std::vector<OvyraEngine::Ref<OvyraEngine::GameObject>> showObj;
    std::vector<const ActorShowData*> dataInfo;
    int32_t type = 0;
    uint16_t model_id = 0;
    int32_t show_id_body = -1;
    int32_t show_id_weapon = -1;
  };
  // A scene trigger of the current map, with the model its row shows.
  class TriggerObject {
   public:
    explicit TriggerObject(const TriggerInfo& row) : info(row) { shown_->valid = !row.bDisableOnInit; }
    bool IsValid() const { return shown_->valid; }
    // The model follows: shown while valid.
    void SetValid(bool v);
    void Reset() { SetValid(!info.bDisableOnInit); }
    // Asks the shared cache for the row's model (kind Other, id nShowRes).
    void Init();
    // Gives the model back; one still loading is declined when it comes.
    void Destroy();
    OvyraEngine::GameObject* Model() const { return shown_->model.Get(); }
    TriggerInfo info;

   protected:
    // Where the loaded model stands, from the row's centre and the model's own height.
    using Placement = OvyraEngine::Vector3 (*)(OvyraEngine::Vector2 center, float modelY);
    void Load(Placement place);
    // Shared with the model request, which may finish after the list has moved its triggers.
    struct Shown {
      OvyraEngine::Ref<OvyraEngine::GameObject> model;
      bool valid = true;
      bool destroyed = false;
    };
    std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  };

  // ----- instance and roots -----
  static ActorMgr* Instance();
  static OvyraEngine::GameObject* Root();
  static OvyraEngine::GameObject* GetRoot() { return _actorMgrRoot.Get(); }
  static OvyraEngine::GameObject* ModelCacheRoot();

  // ----- class-level state -----
  // Everything the registry keeps between frames, in one place: ResetAll takes the actors,
  // the pools and the roots down and then puts these defaults back. The client and the
  // scripts' calls know the fields by the names below, which stand for them.
  struct State {
    State();
    ~State();
    State& operator=(State&&);  // out of line: the actor types are complete only there

    std::string sAccountId;
    std::string sCharID = "0";  // "0": no character yet
    // In order of announcement: searches by table id and the update passes go by it.
    OrderedIdMap<uint32_t, OvyraEngine::Ref<CustomActor>> _dictActors;
    // Bumped by every filing and removal and when an actor lets its root go, so that a walk
    // can tell the registry changed under it.
    uint64_t registryVersion = 0;
    std::vector<OvyraEngine::Ref<CustomActor>> tempDestroyActors;
    uint32_t localPlayerId = 0;
    // A rotation switch-off asked for before the follow camera exists; the next one takes it.
    bool bDisableCameraRotateCache = false;
    // Live follow cameras: while there is one, its late step runs the actors' late pass.
    int32_t lateDrivers = 0;
    OvyraEngine::Ref<LocalPlayer> localPlayer;
    int32_t MaxViewPlayer = 0;
    int32_t LeftViewPlayer = 0;
    bool bHidePet = false;
    // Whether the local player may change show and use its special skill on its own (the
    // privacy toggles).
    bool autoChangeShow = false;
    bool autoSpecialSkill = false;
    int32_t nMaxReadyModelTick = 5;
    float nextUpdatePlayerVisibilityTime = 0;
    float nextUpdatePlayerVisibilityTick = 0.1f;
    bool bFroceUpdatePlayerVisible = false;
    std::optional<std::vector<TriggerObject>> sceneTriggers;
    int32_t lastTriggerId = -1;
    float lastTriggerTime = 0;
    uint32_t SelectedTarget = 0;
    uint32_t CurrentSelectTurns = 0;
    bool useMonPool = false;
    bool useDropPool = false;
    std::unique_ptr<PoolEx<Monster>> monsterPool;
    std::unique_ptr<PoolEx<DropObj>> dropPool;
    std::map<uint64_t, std::vector<std::pair<size_t, OnActorEvent>>> actorEvents;
    std::map<uint32_t, bool> visibleGlobalIdInfos;
    // In order of announcement, as the scripts get the NPC list.
    OrderedIdMap<uint32_t, CustomActor*> dictNpcs;
    OrderedIdMap<uint32_t, CustomActor*> dictGates;
    bool showStaticShadow = true;
    bool bIsWorld = false;
    // The registered drops in order of announcement, so that drop searches skip the other actors.
    OrderedIdMap<uint32_t, DropObj*> _dictDrops;
    // In order of filing: a clear tells the scripts of the records in that order.
    OrderedIdMap<uint32_t, OvyraEngine::Ref<DelayCreateActor>> _dictDelayCreateActors;
    OrderedIdMap<int32_t, OrderedIdMap<uint32_t, DelayCreateActor*>> _dictTaskDelayCollections;
    // The registered points by shown task, the tasks and each task's points in order of
    // announcement: the nearest-point searches take the first task that has a candidate.
    OrderedIdMap<int32_t, OrderedIdMap<uint32_t, CollectionObj*>> _dictCollections;
    std::vector<OvyraEngine::GameObject*> weapon_0;
    std::vector<OvyraEngine::GameObject*> weapon_1;
    // Ids whose removal is under way.
    std::vector<uint32_t> removing_;
    ActorMgr* _instance = nullptr;
    OvyraEngine::Ref<OvyraEngine::GameObject> _actorMgrRoot;
    OvyraEngine::Ref<OvyraEngine::GameObject> _modelCacheRoot;
  };

 private:
  static State state_;

 public:
  static inline std::string& sAccountId = state_.sAccountId;
  static inline std::string& sCharID = state_.sCharID;
  static inline auto& _dictActors = state_._dictActors;
  static inline uint64_t& registryVersion = state_.registryVersion;
  static inline auto& tempDestroyActors = state_.tempDestroyActors;
  static inline uint32_t& localPlayerId = state_.localPlayerId;
  static inline bool& bDisableCameraRotateCache = state_.bDisableCameraRotateCache;
  static inline int32_t& lateDrivers = state_.lateDrivers;
  static inline OvyraEngine::Ref<LocalPlayer>& localPlayer = state_.localPlayer;
  static inline int32_t& MaxViewPlayer = state_.MaxViewPlayer;
  static inline int32_t& LeftViewPlayer = state_.LeftViewPlayer;
  static inline bool& bHidePet = state_.bHidePet;
  static inline bool& autoChangeShow = state_.autoChangeShow;
  static inline bool& autoSpecialSkill = state_.autoSpecialSkill;
  static inline int32_t& nMaxReadyModelTick = state_.nMaxReadyModelTick;
  static inline float& nextUpdatePlayerVisibilityTime = state_.nextUpdatePlayerVisibilityTime;
  static inline float& nextUpdatePlayerVisibilityTick = state_.nextUpdatePlayerVisibilityTick;
  static inline bool& bFroceUpdatePlayerVisible = state_.bFroceUpdatePlayerVisible;
  static inline auto& sceneTriggers = state_.sceneTriggers;
  static inline int32_t& lastTriggerId = state_.lastTriggerId;
  static inline float& lastTriggerTime = state_.lastTriggerTime;
  static inline uint32_t& SelectedTarget = state_.SelectedTarget;
  static inline uint32_t& CurrentSelectTurns = state_.CurrentSelectTurns;
  static inline bool& useMonPool = state_.useMonPool;
  static inline bool& useDropPool = state_.useDropPool;
  static inline auto& monsterPool = state_.monsterPool;
  static inline auto& dropPool = state_.dropPool;
  static inline auto& actorEvents = state_.actorEvents;
  static inline auto& visibleGlobalIdInfos = state_.visibleGlobalIdInfos;
  static inline auto& dictNpcs = state_.dictNpcs;
  static inline auto& dictGates = state_.dictGates;
  static inline bool& showStaticShadow = state_.showStaticShadow;
  static inline bool& bIsWorld = state_.bIsWorld;
  // The actor a registry walk is stepping, and the registry's reference to it once the
  // registry let go of it during that step: the walk takes no reference of its own, and the
  // actor lives to the end of its step as a held one would. Outside State: a reset during a
  // walk keeps it.
  struct WalkHold {
    CustomActor* actor = nullptr;
    OvyraEngine::Ref<CustomActor> kept;
    WalkHold* outer = nullptr;
  };
  static inline WalkHold* walkHold = nullptr;
  // Every place that drops a registry reference passes it here first.
  static void KeepWalked(OvyraEngine::Ref<CustomActor>& r);
  // Takes the privacy flags (the user's "SETTING_PRIVATE_TOGGLE_OTHER", read when the
  // registry is made): a '1' in the third place hides pets and generals, in the sixth
  // and seventh allows the automatic change show and special skill. A missing place reads
  // as the setting's default ("0000111").
  static void ApplyPrivateToggle(const std::string& flags) {
    auto on = [&](size_t i, bool absent) { return i < flags.size() ? flags[i] == '1' : absent; };
    bHidePet = on(2, false);
    autoChangeShow = on(5, true);
    autoSpecialSkill = on(6, true);
  }
  // A type-1 trigger turns the follow camera to its first two values (degrees about x and
  // y), over the third in seconds when it gives one, else at once.
  static void TurnCamera(const TriggerInfo& t);

  // Start-up's last step: the pools, the visibility interval and the clear-memory hook.
  static void Init();

  // ----- lookups -----
  // In line: the battle commands look an actor up for nearly every message.
  static CustomActor* GetActor(uint32_t globalId) {
    if (globalId == localPlayerId && localPlayer) return LocalActor();
    auto it = _dictActors.find(globalId);
    return it == _dictActors.end() ? nullptr : it->second.Get();
  }
  static int32_t Count() { return static_cast<int32_t>(_dictActors.size()); }
  static void ForEachActor(const ForEachActorDelegate& fn, CheckOption option);
  // ForEachActor without the delegate, for walks run many times a frame (actors/ActorMgrVisit.h).
  template <class F>
  static void VisitActors(CheckOption option, F&& fn);
  // The filed actors in registry order as one flat list, the local player left out, for the
  // walks that run many times a frame and only read: the type and root transform sit in the
  // list, so such a walk reaches an actor's own object only for the few it picks. Made again
  // once the registry changed; a walk whose steps may change the registry collects first and
  // acts on what it collected.
  struct LiveActor {
    CustomActor* actor;
    OvyraEngine::Transform* tf;  // the actor's root when it is a plain transform, else null
    ActorType type;
  };
  static const std::vector<LiveActor>& LiveActors();
  // The ground positions and parents of those roots, one per entry of LiveActors (which
  // makes them), kept current by the roots themselves; a null parent: read the actor.
  static const std::vector<OvyraEngine::TransformMirror>& LiveMirrors();
  // The registry as the network manager's actor counter.
  static const NetworkManager::ActorCounter& Counter();

  // ----- creation side -----
  static CustomActor* CreateActor(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId,
                                  uint8_t configType, uint32_t configBidId, uint16_t nExParam);
  static void AddActor(CustomActor* actor);
  static bool RemoveActor(uint32_t globalId, bool destroyGameObject = true);
  static void Clear();
  static void ClearMemoryProc();
  static void SetCurrentSelectTarget(CustomActor* actor, bool isDie = false);
  static void SetCurrentSelectTarget(uint32_t globalId);
  static CustomActor* GetCurrentTarget();
  static void RefreshHeadOnSelectState(bool selected);
  // The local player's target panel: cleared for id 0, else filled from the actor.
  static void SetSelectTargetInfo(uint32_t globalId, CustomActor* actor, bool isDie);
  // Drops the selection whatever lock the player holds (the target left, the registry emptied).
  static void ClearSelectedTarget();
  static void SetVisibleGlobalId(uint32_t globalId, bool visible);
  static bool GetVisibleInfo(uint32_t globalId);
  static void OnDisconnect() { visibleGlobalIdInfos.clear(); }
  static void ShowStaticShadow(bool show);
  static void ApplyShadow(CustomActor* actor);
  static void ApplyShadow(OvyraEngine::GameObject* model);
  static void SetIsWorldFlagAndUpdatePlayName(bool isWorld);
  // Visits every registered actor, the local player left out, until fn answers true.
  static void ForEachActorExceptLocal(const ForEachActorDelegate& fn);
  static std::vector<Player*> GetAllPlayer();
  static CustomActor* GetNpc(uint32_t npcId);
  static const OrderedIdMap<uint32_t, CustomActor*>& GetNpcList() { return dictNpcs; }
  static GateObj* GetGate(uint32_t gateId);
  // The first registered monster of that table id, in order of announcement.
  static Monster* GetMonster(uint16_t configId);
  template <class T>
  static T* GetActor(uint32_t globalId) {
    return dynamic_cast<T*>(GetActor(globalId));
  }
  // The local player as an actor (its class is complete only in the source).
  static CustomActor* LocalActor();
  static void ApplyQuality(uint32_t globalId, OvyraEngine::GameObject* obj);
  static uint64_t ActorEventKey(uint32_t globalId, uint32_t type) {
    return static_cast<uint64_t>(globalId) * 1000u + type;
  }
  static size_t AddActorEvent(uint32_t globalId, uint32_t type, OnActorEvent cb);
  static void RemoveActorEvent(uint32_t globalId, uint32_t type, size_t id);
  static void FireActorEvent(CustomActor* actor, uint32_t type);
  // Throws "unknown CommonModelType" for Body and kinds outside the enumeration.
  static std::string GetCommonModelAssetLocation(CommonModelType type, uint16_t modelId, std::string& assetName);
  static std::string GetCommonHeadIconPath(CommonModelType type, uint16_t modelId, std::string& iconName);
  static void LoadSceneTriggers(int32_t sceneId);
  static void DestroySceneTriggers();
  // Every trigger back to its row's initial state; the server's states follow as SetTriggerValid.
  static void ResetTriggers();
  static void SetTriggerValid(int32_t triggerId, bool valid);
  // Appends the valid jump triggers.
  static void GetSceneTriggerJump(std::vector<TriggerObject*>& out);
  static int32_t getCurrentTriggerId(const TriggerInfo** row);
  static void UpdateLocalPlayerPosition();
  static void OnFireTrigger(const TriggerInfo& info);
  static void LateUpdateActor(float time);

  // ----- per-frame steps -----
  static void UpdateActor(float time);
  static void UpdateTriggers();
  static void updatePlayerVisibility();

  // ----- drops (ActorMgrDrops.cpp) -----
  static int32_t GetAllDropsCount();
  // The preferred drop when it may be picked, else the nearest untaken one within reach.
  static DropObj* GetNearestDrop(uint32_t preferredId, const std::set<int32_t>& qualities, float distance);
  static void GetDrops(const std::set<int32_t>& qualities, std::vector<DropObj*>& out, float distance);
  static void ChangeDropsDistance();
  static void ChangePickUpState(bool bCanPick);
  static inline auto& _dictDrops = state_._dictDrops;
  // ----- delayed creation (ActorMgrDelayed.cpp) -----
  static inline auto& _dictDelayCreateActors = state_._dictDelayCreateActors;
  static inline auto& _dictTaskDelayCollections = state_._dictTaskDelayCollections;
  // Files a record for a task-bound NPC or collection point unless extra is 1; answers
  // whether the actor is held back.
  static bool HoldBack(ActorType type, uint8_t subType, uint32_t globalId, uint16_t configId, uint32_t extra);
  static DelayCreateActor* GetDelayCreateActor(uint32_t globalId);
  // Takes the record out, runs its OnDestroy and answers it; null when there is none.
  static OvyraEngine::Ref<DelayCreateActor> DestroyDelayCreateActor(uint32_t globalId);
  // Makes the held actor; with bDelete the record is removed first.
  static CustomActor* CreateDelayCreateActor(uint32_t globalId, bool bDelete);
  static CustomActor* CreateDelayCreateActor(DelayCreateActor* record);
  static void AddTaskDelayCollection(int32_t taskId, uint32_t globalId, DelayCreateActor* record);
  static void RemoveTaskDelayCollection(int32_t taskId, uint32_t globalId);
  static const OrderedIdMap<uint32_t, DelayCreateActor*>* GetDelayCollectionDic(int32_t taskId);
  // Every record's OnDestroy, then none are left.
  static void ClearDelayCreateActors();

  // ----- collection points (ActorMgrCollections.cpp) -----
  static inline auto& _dictCollections = state_._dictCollections;
  // That task's points by global id, or null.
  static const OrderedIdMap<uint32_t, CollectionObj*>* GetCollectionDic(int32_t taskId);
  // The nearest undisposed point of that table id, from the first task that has one.
  static CollectionObj* GetNearestCollect(int32_t collectionId);
  // The nearest visible undisposed point of the first task that has one.
  static CollectionObj* GetNearestCollect();

  // ----- target choice -----
  static CustomActor* GetNextTarget(OvyraEngine::Vector3 pos, bool useNearest, int32_t targetType);
  static Player* GetPlayerByName(const std::string& name);
  static CustomActor* GetSkillTargetByName(const std::string& name, int32_t targetType);
  // The attackable current target, else SwitchTarget (nearest).
  static CustomActor* GetSkillTarget(int32_t targetType);
  static CustomActor* SwitchTarget(bool useNearest, int32_t targetType);

  // ----- shared model cache (this component's state) -----
  static void LoadCommonModel(CommonModelType type, uint16_t modelId, InstanceCallback cb);
  static void ReleaseCommonModel(CommonModelType type, uint16_t modelId, OvyraEngine::GameObject* obj);
  void LoadCommonModel(const std::string& abName, const std::string& assetName, InstanceCallback cb);
  void ReleaseCommonModel(const std::string& abName, const std::string& assetName, OvyraEngine::GameObject* obj);
  void cacheCommonModel(const std::string& abName, const std::string& assetName, OvyraEngine::Object* loaded);
  void unloadCommonModelAB(const std::string& abName);
  void CheckUnusedCommonModel(float time, bool forceFree);
  void UpdateReadyModel();
  void UpdateDestoryModel();
  void CacheDestoryModel(ModelDestoryCache entry) { _listDestoryModel.push_back(std::move(entry)); }
  // Pre-makes free instances up to count; they never expire by age.
  void CacheCommonModel(const std::string& abName, const std::string& assetName, int32_t count);
  static void CacheCommonModel(CommonModelType type, uint16_t modelId, int32_t count);
  static uint32_t GetCommonShowId(CommonModelType type, uint16_t modelId) {
    return static_cast<uint32_t>(modelId) + static_cast<uint32_t>(type) * 65536u;
  }
  // A display text only: (1, 23, ..) and (12, 3, ..) give the same text, so nothing is keyed by it.
  static std::string GetPlayerModelShowId(uint16_t modelId, int32_t body, int32_t weapon, int32_t back, int32_t wing);

  // ----- player look assembly -----
  using PartRows = std::vector<const ActorShowData*>;
  using PartObjects = std::vector<OvyraEngine::GameObject*>;
  // Gets the parts, or no parts at all when one of them could not be had.
  using ShowFinish = std::function<void(const PartObjects&, const PartRows&)>;
  using PlayerModelFinish =
      std::function<bool(OvyraEngine::GameObject* model, const PartObjects&, const PartRows&, uint16_t bodyId)>;
  static void loadActorShowInternal(uint16_t modelId, const PartRows& bodys, const PartRows& weapons,
                                    const PartRows* backs, const PartRows* wings, ShowFinish finish);
  static OvyraEngine::GameObject* attachWeapons(uint16_t modelId, const PartObjects& objs, const PartRows& rows,
                                                std::vector<OvyraEngine::GameObject*>* weapons);
  // False when the body or weapon rows are missing; back and wing ids without rows are left out.
  static bool LoadPlayerModel(uint16_t modelId, uint16_t bodyId, uint16_t weaponId, uint16_t backId, uint16_t wingId,
                              PlayerModelFinish finish);
  static inline auto& weapon_0 = state_.weapon_0;
  static inline auto& weapon_1 = state_.weapon_1;
  const ModelCache* GetModelCache(const std::string& abName) const {
    auto it = _dictCacheCommonModel.find(abName);
    return it == _dictCacheCommonModel.end() ? nullptr : &it->second;
  }

  // How the cache loads an asset; replaceable so that a load can be driven by hand.
  using AssetLoader = std::function<void(const std::string& abName, const std::string& assetName,
                                         std::function<void(const ResourceManager::Objects&)> done)>;
  AssetLoader loadAsset;
  // Takes every actor, pool and root down and puts the class-level state back to its
  // defaults (tests, restarts); registered with the process state.
  static void ResetAll();

  std::map<std::string, ModelCache> _dictCacheCommonModel;
  std::vector<std::string> _listReadyModel;
  OvyraEngine::Ref<ResHelper> resHelper;
  std::vector<std::string> removeCommonModel;
  float nextCheckUnuseCommonModelTime = 0;
  std::vector<ModelDestoryCache> _listDestoryModel;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void FailLoad(const std::string& abName, const std::string& why);
  void ListReady(const std::string& abName);
  // Files the actor in the side tables it leads.
  static void Link(CustomActor* a);
  // Takes the actor out of the side tables it leads.
  static void Unlink(CustomActor* a);
  // The drop and collection tables only.
  static void UnlinkKind(CustomActor* a);
  static inline auto& removing_ = state_.removing_;
  static inline ActorMgr*& _instance = state_._instance;
  static inline auto& _actorMgrRoot = state_._actorMgrRoot;
  static inline auto& _modelCacheRoot = state_._modelCacheRoot;
};

}  // namespace OvyraExtend
