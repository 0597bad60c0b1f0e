// The logic manager as scripts reach it: its per-connection members on a manager handle,
// the class-wide camera rig, weather, UI roots and automatic-play callbacks on the class
// table. The class-wide values live in the manager's state struct and are reached through
// its accessors.
#include "bindings/GameBindings.h"

#include <memory>
#include <string>
#include <type_traits>

#include "actors/Player.h"
#include "engine/core/Collections.h"
#include "engine/core/Exception.h"
#include "engine/core/ProcessState.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using LM = LogicManager;

// The walk grid is shared with the world by a shared pointer, which no script handle can
// carry: a read hands out a counted wrapper that keeps the grid alive while it is held.
class WalkGridHandle final : public Object {
  OVYRA_TYPE(WalkGridHandle)
 public:
  explicit WalkGridHandle(std::shared_ptr<MateScene> g) : grid(std::move(g)) {}
  std::shared_ptr<MateScene> grid;
};
OVYRA_TYPE_IMPL(WalkGridHandle, Object, "", kGameModule, kTypeNone)

// A UI scene record as a script holds it: a copy of the manager's record.
class UISceneRecord final : public Object {
  OVYRA_TYPE(UISceneRecord)
 public:
  explicit UISceneRecord(UISceneInfo i) : info(std::move(i)) {}
  UISceneInfo info;
};
OVYRA_TYPE_IMPL(UISceneRecord, Object, "", kGameModule, kTypeNone)

// The manager's own list of UI scene records as a list handle: reads and writes act on
// the manager's records, each read a copy.
class UISceneInfoList final : public ListBase {
  OVYRA_TYPE(UISceneInfoList)
 public:
  explicit UISceneInfoList(LM* m) : owner(m) {}
  int Count() const override { return Alive(owner) ? static_cast<int>(owner->uiSceneInfos.size()) : 0; }
  Ref<Object> GetItem(int i) const override { return MakeRef<UISceneRecord>(At(i)); }
  void SetItem(int i, const Ref<Object>& v) override {
    auto* r = dynamic_cast<UISceneRecord*>(v.Get());
    if (!r) throw InvalidCastException("a UI scene list holds UI scene records");
    At(i) = r->info;
  }
  const Type* ItemType() const override { return UISceneRecord::StaticType(); }
  Ref<LM> owner;

 private:
  UISceneInfo& At(int i) const {
    if (i < 0 || i >= Count())
      throw ArgumentOutOfRangeException(
          "Index was out of range. Must be non-negative and less than the size of the collection.");
    return owner->uiSceneInfos[static_cast<size_t>(i)];
  }
};
OVYRA_TYPE_IMPL(UISceneInfoList, ListBase, "", kGameModule, kTypeNone)

// One UI hit under a screen position, as a script holds it.
class UIRaycastHit final : public Object {
  OVYRA_TYPE(UIRaycastHit)
 public:
  explicit UIRaycastHit(RaycastResult r) : hit(std::move(r)) {}
  RaycastResult hit;
};
OVYRA_TYPE_IMPL(UIRaycastHit, Object, "", kGameModule, kTypeNone)

namespace {

// The hit list is one object for every call, refilled, as the manager's own list is.
Ref<ObjectList>& HitList() {
  static Ref<ObjectList> list;
  static const bool reset =
      ProcessState::OnReset("logic manager script hit list", ProcessState::Layer::World, [] { list = nullptr; });
  (void)reset;
  return list;
}
Ref<ObjectList> GetScreenPositionOverUIObjects(Vector2 position) {
  const std::vector<RaycastResult>& hits = LM::GetScreenPositionOverUIObjects(position);
  Ref<ObjectList>& list = HitList();
  if (!list) list = MakeRef<ObjectList>(UIRaycastHit::StaticType());
  list->items.clear();
  for (const RaycastResult& h : hits) list->items.push_back(MakeRef<UIRaycastHit>(h));
  return list;
}

// ---- instance members the manager inherits from its scene records, or takes in another form

void OnSameSceneChange(Kit::Self<LM>) { LM::OnSameSceneChange(); }
// The drop owner test asks for the player's id and team.
bool CheckActorFirstDamageInfo(Kit::Self<LM> m, Player* actor) {
  if (!actor) throw NullReferenceException("Object reference not set to an instance of an object.");
  return m->CheckActorFirstDamageInfo(actor->globalId(), actor->GetTeamId());
}
// One extra run of the per-frame step, which the engine otherwise calls (its hook is not
// public): the voice service, the middle camera and the weather blend.
void Update(Kit::Self<LM> m) {
  if (LM::_speechManager) LM::_speechManager->Update();
  LM::UpdateMiddleCamera();
  m->UpdateWeather();
}
void AddUISceneInfo(Kit::Self<LM> m, int32_t sceneId, std::string sceneName, GameObject* root) {
  m->AddUISceneInfo(sceneId, sceneName, Ref<GameObject>(root));
}
Ref<UISceneRecord> GetUISceneInfo(Kit::Self<LM> m, int32_t sceneId) {
  UISceneInfo* info = m->GetUISceneInfo(sceneId);
  return info ? MakeRef<UISceneRecord>(*info) : nullptr;
}
bool RemoveUISceneInfo(Kit::Self<LM> m, int32_t sceneId) { return m->RemoveUISceneInfo(sceneId); }
void ClearUISceneInfoList(Kit::Self<LM> m) { m->ClearUISceneInfoList(); }
std::string GetSceneAssetBundle(Kit::Self<LM> m) { return m->sceneAssetBundle; }
void SetSceneAssetBundle(Kit::Self<LM> m, std::string v) { m->sceneAssetBundle = std::move(v); }
uint32_t GetSceneConfigId(Kit::Self<LM> m) { return m->sceneConfigId; }
void SetSceneConfigId(Kit::Self<LM> m, uint32_t v) { m->sceneConfigId = v; }
Ref<UISceneInfoList> GetUISceneInfos(Kit::Self<LM> m) { return MakeRef<UISceneInfoList>(m.p); }
// Only such a list (or nil, which empties the manager's) is taken.
void SetUISceneInfos(Kit::Self<LM> m, Ref<UISceneInfoList> list) {
  std::vector<UISceneInfo> copy;
  if (list)
    for (int i = 0; i < list->Count(); ++i) copy.push_back(static_cast<UISceneRecord*>(list->GetItem(i).Get())->info);
  m->uiSceneInfos = std::move(copy);
}
Ref<WalkGridHandle> GetMateScene(Kit::Self<LM>) {
  return LM::MateScene ? MakeRef<WalkGridHandle>(LM::MateScene) : nullptr;
}

// ---- class-wide values, each through its accessor in the state struct
#define OVYRA_LM_STATIC(name)                                                              \
  std::remove_cvref_t<decltype(LM::name)> Get_##name() { return LM::name; }              \
  void Set_##name(std::remove_cvref_t<decltype(LM::name)> v) { LM::name = std::move(v); }
OVYRA_LM_STATIC(sceneId)
OVYRA_LM_STATIC(sceneMemId)
OVYRA_LM_STATIC(nMainPanelOrder)
OVYRA_LM_STATIC(curWeatherIntensity)
OVYRA_LM_STATIC(srcWeatherIntensity)
OVYRA_LM_STATIC(dstWeatherIntensity)
OVYRA_LM_STATIC(weatherStartTime)
OVYRA_LM_STATIC(packetInvalidDistance)
#undef OVYRA_LM_STATIC
uint32_t GetPlaneDistance() { return LM::PlaneDistance; }
// The rig's objects read nil once destroyed; a write only replaces the reference.
GameObject* GetCameraRoot() { return LM::cameraRoot.Get(); }
void SetCameraRoot(GameObject* go) { LM::cameraRoot = Ref<GameObject>(go); }
GameObject* GetCameraMiddle() { return LM::cameraMiddle.Get(); }
void SetCameraMiddle(GameObject* go) { LM::cameraMiddle = Ref<GameObject>(go); }

// The three automatic-play callbacks are write-only: f = fn replaces, {"+=", fn} adds,
// any other {x, fn} removes, nil clears. The value is the last argument, whether or not
// the class table comes before it.
template <auto Slot>
int StaticDelegateSet(lua_State* L) {
  return Korvalith::Protect(L, [](lua_State* L) {
    auto& field = Slot();
    using D = typename IsRef<std::remove_cvref_t<decltype(field)>>::Pointee;
    Korvalith::LuaDelegation::assignDelegate<D>(L, lua_gettop(L), field);
    return Korvalith::KorvalithObject::ok(L);
  });
}
Ref<Callables::AutoFightAction>& AutoFightSlot() { return LM::fActionAutoFight; }
Ref<Callables::AutoDoAction>& LongIdleSlot() { return LM::fLongIdleAutoHangup; }
Ref<Callables::AutoDoAction>& AutoDoSlot() { return LM::fAutoDoAction; }

// Class-wide for scripts, while the test reads no instance state: the local player's plane
// position against the class-wide distance (no local player: every position is near).
bool CheckPacketVec(Vector2 pos) {
  std::optional<Vector2> me = LM::World().LocalPlayerPlanePos();
  if (!me) return true;
  return Vector2::Distance(*me, pos) <= LM::packetInvalidDistance;
}
bool CheckPacketXY(float posX, float posY) { return CheckPacketVec(Vector2(posX, posY)); }

// A script's second start without a tear-down between is its error: the handlers and the
// walk grid of the running connection stay as they are.
void Initialize(Kit::Self<LM> m) {
  if (m->Initialized()) throw InvalidOperationException("already initialised");
  m->Initialize();
}

}  // namespace

constexpr Class kLogicManager{"LogicManager", &TypeOf<LogicManager>, &ManagerConstructor<LogicManager>, {
    Kit::Fn<&Initialize>("Initialize"),
    Kit::Fn<&LM::Uninitialize>("Uninitialize"),
    Kit::Fn<&OnSameSceneChange>("OnSameSceneChange"),
    Kit::Fn<&CheckActorFirstDamageInfo>("CheckActorFirstDamageInfo"),
    Kit::Fn<&Update>("Update"),
    Kit::Fn<&LM::StopWeather>("StopWeather"),
    Kit::Fn<&LM::ChangeWeather>("ChangeWeather"),
    Kit::Fn<&LM::calcAloneAreaEffect>("calcAloneAreaEffect"),
    Kit::Fn<&LM::MonDieHandle>("MonDieHandle"),
    Kit::Fn<&LM::SetMonDieNofity>("SetMonDieNofity"),
    Kit::Fn<&AddUISceneInfo>("AddUISceneInfo"),
    Kit::Fn<&GetUISceneInfo>("GetUISceneInfo"),
    Kit::Fn<&RemoveUISceneInfo>("RemoveUISceneInfo"),
    Kit::Fn<&ClearUISceneInfoList>("ClearUISceneInfoList"),
    Kit::Fn<&LM::RemoveSceneImg>("RemoveSceneImg"),
    Kit::Fn<&LM::IsScreenPositionOverUI>("IsScreenPositionOverUI"),
    Kit::Fn<&GetScreenPositionOverUIObjects>("GetScreenPositionOverUIObjects"),
    Kit::Fn<&LM::TryCreateAndRefreshCamera>("TryCreateAndRefreshCamera"),
    Kit::Fn<&LM::CreateSceneCameraRoot>("CreateSceneCameraRoot"),
    Kit::Fn<&LM::GetCameraEulerAngles>("GetCameraEulerAngles"),
    Kit::Fn<&LM::SetMiddleCameraDistance>("SetMiddleCameraDistance"),
    Kit::Fn<&LM::SetMiddleCameraDistanceDiff>("SetMiddleCameraDistanceDiff"),
    Kit::Fn<&LM::Zoom>("Zoom"),
    Kit::Fn<&LM::ZoomMax>("ZoomMax"),
    Kit::Fn<&LM::SetCameraFadeBack>("SetCameraFadeBack"),
    Kit::Fn<&LM::SetCameraTransformImmediate>("SetCameraTransformImmediate"),
    Kit::Fn<&CheckPacketXY, &CheckPacketVec>("CheckPacketInvalid"),
    Kit::Prop<&GetPlaneDistance>("PlaneDistance"),
    Kit::Prop<&Get_sceneId, &Set_sceneId>("sceneId"),
    Kit::Prop<&Get_sceneMemId, &Set_sceneMemId>("sceneMemId"),
    Kit::Prop<&GetSceneAssetBundle, &SetSceneAssetBundle>("sceneAssetBundle"),
    Kit::Prop<&GetSceneConfigId, &SetSceneConfigId>("sceneConfigId"),
    Kit::Prop<&Get_nMainPanelOrder, &Set_nMainPanelOrder>("nMainPanelOrder"),
    Kit::Prop<&Get_curWeatherIntensity, &Set_curWeatherIntensity>("curWeatherIntensity"),
    Kit::Prop<&Get_srcWeatherIntensity, &Set_srcWeatherIntensity>("srcWeatherIntensity"),
    Kit::Prop<&Get_dstWeatherIntensity, &Set_dstWeatherIntensity>("dstWeatherIntensity"),
    Kit::Prop<&Get_weatherStartTime, &Set_weatherStartTime>("weatherStartTime"),
    Kit::RawProp("fActionAutoFight", nullptr, &StaticDelegateSet<&AutoFightSlot>, Kit::Side::Static),
    Kit::RawProp("fLongIdleAutoHangup", nullptr, &StaticDelegateSet<&LongIdleSlot>, Kit::Side::Static),
    Kit::RawProp("fAutoDoAction", nullptr, &StaticDelegateSet<&AutoDoSlot>, Kit::Side::Static),
    Kit::Prop<&GetCameraRoot, &SetCameraRoot>("cameraRoot"),
    Kit::Prop<&GetCameraMiddle, &SetCameraMiddle>("cameraMiddle"),
    Kit::Field<&LM::playerAloneFlag>("playerAloneFlag"),
    Kit::Field<&LM::areaAloneFlag>("areaAloneFlag"),
    Kit::Field<&LM::lastAloneAreaId>("lastAloneAreaId"),
    Kit::Field<&LM::areaAloneMulEffect>("areaAloneMulEffect"),
    Kit::Field<&LM::playerAreaMulEffect>("playerAreaMulEffect"),
    Kit::Field<&LM::lastPlayerAloneAreaId>("lastPlayerAloneAreaId"),
    Kit::Field<&LM::citySceneId>("citySceneId"),
    Kit::Field<&LM::cityPosX>("cityPosX"),
    Kit::Field<&LM::cityPosY>("cityPosY"),
    Kit::Prop<&Get_packetInvalidDistance, &Set_packetInvalidDistance>("packetInvalidDistance"),
    Kit::Field<&LM::monDieCallBack>("monDieCallBack"),
    Kit::Prop<&GetUISceneInfos, &SetUISceneInfos>("uiSceneInfos"),
    Kit::Prop<&LM::SpeechManager>("SpeechManager"),
    Kit::Prop<&GetMateScene>("MateScene"),
    Kit::Prop<&LM::Canvas>("Canvas"),
    Kit::Prop<&LM::UiCamera>("UiCamera"),
    Kit::Prop<&LM::SceneImg>("SceneImg"),
    Kit::Prop<&LM::BackLayer>("BackLayer"),
    Kit::Prop<&LM::TopLayer>("TopLayer"),
    Kit::Prop<&LM::PanelFloat>("PanelFloat"),
    Kit::Prop<&LM::HeadTitleImagesTrans>("HeadTitleImagesTrans"),
    Kit::Prop<&LM::HeadTitleTextsTrans>("HeadTitleTextsTrans"),
    Kit::Prop<&LM::HeadTitleEffectTrans>("HeadTitleEffectTrans"),
    Kit::Prop<&LM::HeadTitleHideTrans>("HeadTitleHideTrans"),
    Kit::Prop<&LM::HeadTitle>("HeadTitle"),
    Kit::Prop<&LM::TalkPanel>("TalkPanel"),
    Kit::Prop<&LM::HideTalkPanel>("HideTalkPanel"),
}};

}  // namespace OvyraExtend
