// Construction, Init, Reset, destruction, modules, scale and the idle and run names.
#include "actors/CustomActor.h"

#include "fx/EffectDataProvider.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "actors/ActorProviders.h"
#include "actors/ActorMgr.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

// The caller gets its own copy of the map. With no effect provider it is empty, so Init goes on
// with an actor that has no action effects.
std::map<std::string, SkillEffectData> CustomActor::skillEffects(uint16_t key) {
  const EffectDataProvider* p = DataManager::effectDataProvider;
  return p ? p->GetSkillEffects(key) : std::map<std::string, SkillEffectData>{};
}

std::optional<double> CustomActor::GlobalTableNumber(const std::string& key) {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
  if (!i) return std::nullopt;
  // A float cell of 0 counts as unset: 0 with integer 5 gives 5.0, while 2.5 with integer 5 gives
  // 2.5. When both are 0 the answer is 0, which differs from the empty answer for a missing row.
  return i->DoubleValue != 0 ? i->DoubleValue : static_cast<double>(i->IntegerValue);
}

std::optional<std::string> CustomActor::GlobalTableText(const std::string& key) {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  const GlobalInfo* i = g ? g->GetGlobalInfo(key) : nullptr;
  if (!i) return std::nullopt;
  return i->StringValue;
}

const std::string* CustomActor::LangText(uint32_t file, uint32_t index) {
  const LangDataProvider* p = DataManager::langDataProvider;
  const LangDataDefine* f = p ? p->GetLangFile(file) : nullptr;
  return f ? f->Item(index) : nullptr;
}

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(MouseComponent, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

const std::array<std::string, 8> CustomActor::IdleName = {"Idle",    "FightIdle", "SitLoop",     "RideIdle",
                                                          "ToIdle",  "ToFight",   "CollectLoop", "CollectLoop"};
const std::array<std::string, 4> CustomActor::RunName = {"Run", "FightRun", "RideRun", "Walk"};
// Dig (10) and Collect (11) share one clip name. Names with {0} are format patterns and need the
// action's parameter put in before they can name a clip.
const std::array<std::string, 18> CustomActor::ActionName = {
    "None",   "Idle",        "Run",         "Die",       "HurtBack", "Hurt",      "Jump",
    "SitDown", "Attack{0}",  "Spec",        "CollectDown", "CollectDown", "Born{0}", "DiaoYu{0}",
    "ju_qing{0}", "Jump{0}", "RideWedding{0}", "Born"};

ByteBuffer& CustomActor::_byteBuffer() {
  static ByteBuffer b;
  return b;
}

// The root is made here and not in Init, so one root serves the actor through each Init and Reset
// until DestroyGameObject.
CustomActor::CustomActor() {
  Ref<GameObject> go = GameObject::Create("CustomActor");
  go->transform()->SetParent(ActorMgr::Root()->transform(), false);
  gameObject = go;
  TF = go->transform();
  tfHeld_ = Ref<Transform>(TF);
  m_EffectMgr = AppFacade::LiveManager<EffectManager>(ManagerName::Effect);
  logicMgr = AppFacade::LiveManager<LogicManager>(ManagerName::Logic);
  m_SoundMgr = AppFacade::LiveManager<SoundManager>(ManagerName::Sound);
}

CustomActor::~CustomActor() = default;

// Can run again on the same actor, but only after Reset: the three modules are made anew each
// time, and AddModule throws if their ids are still registered. What Reset keeps, such as the
// resource helper, is reused. The config type is ignored here.
bool CustomActor::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t) {
  globalId_ = id;
  actorType = type;
  configId = cfg;
  if (!resHelper) resHelper = ResHelper::Get();
  if (!headTitleComp) {
    headTitleComp = HeadTitleControllerPool::singleton().pool.Get();
    headTitleComp->Init(this, headTitleShowType(), headInitVisible());
  }
  battleModule = MakeRef<BattleModule>();
  valueModule = MakeRef<ValueModule>();
  lineModule = MakeRef<LineModule>();
  AddModule(battleModule);
  AddModule(valueModule);
  AddModule(lineModule);
  if (Alive(gameObject)) {
    gameObject->SetTag("Actor");
    TF->SetLocalScale(Vector3(1, 1, 1));
    // The flag outlives Reset, so a second Init adds no second component and one click reaches
    // onMouseDown once. The handler holds a bare this, so the component must not run after the
    // actor is gone.
    if (!_interactiveEventSetup && CanClick()) {
      _interactiveEventSetup = true;
      auto mc = gameObject->AddComponent<MouseComponent>();
      mc->OnMouseDownHandle = [this] { onMouseDown(); };
    }
  }
  // Cleared first so that no effect of an earlier config id stays. The key comes from configId by
  // default, which is why that field is set at the top.
  m_effects.clear();
  for (auto& [clip, effect] : skillEffects(GetSkillEffectsId())) m_effects[clip] = effect;
  if (!m_lineObjects) m_lineObjects = std::make_unique<std::map<uint32_t, ActorLineInfo>>();
  if (!m_lineTimeLimitObjects) m_lineTimeLimitObjects = std::make_unique<std::vector<ActorLineTimeLimitInfo>>();
  return true;
}

void CustomActor::FrameInitEnd() {
  if (!ActorMgr::GetVisibleInfo(globalId_)) SetVisible(false);
}

void CustomActor::AddModule(Ref<ActorModule> module) {
  ActorModule::ModuleId id = module->GetModuleId();
  if (dictActorModule.count(id))
    throw InvalidOperationException(Format("An item with the same key has already been added. Key: {0}", static_cast<int>(id)));
  dictActorModule[id] = module;
  // Runs after the module is stored, so its Init can already find it and the earlier modules
  // through GetModule.
  module->Init(this);
}

ActorModule* CustomActor::GetModule(ActorModule::ModuleId id) const {
  auto it = dictActorModule.find(id);
  return it == dictActorModule.end() ? nullptr : it->second.Get();
}

// Undoes Init so that the actor can be used again, but leaves the root, the models and the
// resource helper, which OnDestroy and DestroyGameObject release.
void CustomActor::Reset() {
  if (_talkController) {
    _talkController->OnDestroy();
    TalkControllerPool::singleton().pool.Put(std::move(_talkController));
    _talkController = nullptr;
  }
  if (headTitleComp) {
    headTitleComp->OnDestroy();
    HeadTitleControllerPool::singleton().pool.Put(std::move(headTitleComp));
    headTitleComp = nullptr;
  }
  for (auto& [id, m] : dictActorModule) m->OnDestroy();
  dictActorModule.clear();
  clearCharMaterialHighLight();
  clearCharMaterialDissolve();
  for (auto& e : m_effectInstances)
    if (e) e->Destory();
  m_effectInstances.clear();
  destroyLoopEffect();
  destroyDelayObjects();
  destorySelectedEffect();
  destroyFlag = false;
}

void CustomActor::OnDestroy() {
  // Goes first, so that effects and materials are cleared while the model they belong to still
  // exists.
  Reset();
  releaseMount();
  destroyModel();
  destroyFlyBackModel();
  if (resHelper) {
    ResHelper::Put(std::move(resHelper));
    resHelper = nullptr;
  }
}

void CustomActor::DestroyGameObject() {
  if (!gameObject) return;
  if (Alive(gameObject)) {
    gameObject->transform()->SetParent(nullptr, true);
    EngineObject::Destroy(gameObject.Get());
  }
  gameObject = nullptr;
  TF = nullptr;
  tfHeld_ = nullptr;
  ++ActorMgr::registryVersion;  // the registry's flat list holds the root: it is made again
}

void CustomActor::OnDestroyFromPool() {
  OnDestroy();
  DestroyGameObject();
}

void CustomActor::SetScale(int32_t v) {
  // 1500 gives 1.5. The same v gives the same float, so the exact comparison below is enough to
  // spot no change.
  float s = static_cast<float>(v) / 1000.0f;
  if (s == _scale) return;
  _scale = s;
  if (TF) TF->SetLocalScale(Vector3(s, s, s));
  if (headTitleComp) headTitleComp->RefreshPos();
}

void CustomActor::SetIdleName(const std::string& idleName) {
  m_idleName = idleName;
  SetAction(ActionType::Idle, idleName, 0, 0, true, false, 0);
}

void CustomActor::SetRunName(const std::string& runName) {
  if (m_runName == runName) return;
  m_runName = runName;
  RefreshRunAction();
}

void CustomActor::SetDynamicRunName(const std::string& runName) {
  if (m_runName != runName) m_runName = runName;
}

void CustomActor::RefreshRunAction() {
  int32_t param;
  // A mounted actor rides; otherwise the plain run is used if the model has that clip, and the
  // fight run if not.
  if (Alive(mountModel))
    param = static_cast<int32_t>(RunType::RideRun);
  else if (Alive(m_ActorAnimation) && m_ActorAnimation->GetClip(GetActionName(ActionType::Run, 0)))
    param = static_cast<int32_t>(RunType::Run);
  else
    param = static_cast<int32_t>(RunType::FightRun);
  // Also holds while the actor is pathing under another action, so that action gives way to the
  // run; a standing actor is left alone.
  if (currentAction == ActionType::Run || _moveStatus == ActorMoveStatus::ePathing)
    SetAction(ActionType::Run, param, 0, 0, true, false);
}

void CustomActor::RefreshAction() {
  if (!Alive(m_ActorAnimation)) return;
  // SetAction may set a new end time; the old one is put back below so that the restarted action
  // still ends when it was due.
  float saved = actionCompleteTime;
  if (currentActionParam == -1)
    SetAction(currentAction, currentActionName, 0, 0, currentActionLoop, currentActionShowLastFrame, 0);
  else
    SetAction(currentAction, currentActionParam, 0, 0, currentActionLoop, currentActionShowLastFrame);
  actionCompleteTime = saved;
}

static const bool kCustomActorDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "actor statics", OvyraEngine::ProcessState::Layer::World, CustomActor::s_CrossTime, CustomActor::bCheckRideRun,
    CustomActor::rideRunActionNames, CustomActor::bCheckRideIdle, CustomActor::rideIdleActionNames,
    CustomActor::rideBornActionNames, CustomActor::bCheckLoadRideAction, CustomActor::rideLoadActionNames,
    CustomActor::_flySmoothTime, CustomActor::GridScals, CustomActor::PixelScals, CustomActor::sb,
    CustomActor::smapShow, CustomActor::_flyRootTf);
}  // namespace OvyraExtend
