// Time-point rows built from the input (keywords, codes, typed values of every form, stray
// text) through the table reader, the parser and the linker of two postures. Every link must
// point forward in its list, so no walk of the tree can loop. Each posture is then cast by a
// monster and by the local player, its rows shown by the battle module's presentation hooks
// (NaN radii, huge counts and lifetimes, zero speeds); what they leave behind is cleared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/MonsterData.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "control/AttachCamera.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "interop/CSVDocument.h"
#include "skills/SkillProviders.h"

using namespace OvyraExtend;

namespace {

const char* const kKeywords[] = {"", "", "", "IF", "ES", "ED", "TP", "TE", "TL", "BS", "BE", "te", "if", "XX"};
const char* const kCodes[] = {"ET", "SC", "ST", "EE", "SB", "EB", "EW", "te", "AS", "AT", "OT", "CM", "MG", "WR",
                              "WC", "WF", "SM", "ES", "CP", "BT", "TF", "LC", "CR", "TE", "et", "",   "ZZ"};

std::string Value(uint8_t b, uint8_t c) {
  switch (b % 10) {
    case 0: return std::to_string(static_cast<int>(c) - 128);
    case 1: return std::to_string(c) + "." + std::to_string(b);
    case 2: return "1e" + std::to_string(c % 60);
    case 3: return "-0";
    case 4: return std::string(1, static_cast<char>(c));
    case 5: return " " + std::to_string(c) + " ";
    case 6: return c % 2 ? "true" : "False";
    case 7: return "99999999999";
    case 8: return "nan";
    default: return std::string();
  }
}

std::string Cell(const std::string& text) {
  std::string cell = "\"";
  for (char ch : text) cell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return cell + "\"";
}

template <class T, size_t N>
const char* Pick(const T (&names)[N], uint8_t b) {
  return names[b % N];
}

bool Forward(const SkillTimePointList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const BaseSkillTimePoint* links[] = {list[i]->Next, list[i]->TrueBlock, list[i]->FalseBlock, list[i]->Block};
    for (const BaseSkillTimePoint* l : links) {
      if (!l) continue;
      bool later = false;
      for (size_t j = i + 1; j < list.size() && !later; ++j) later = list[j].get() == l;
      if (!later) return false;
    }
  }
  return true;
}

struct Stage {
  std::vector<CustomActor*> actors;
  EffectDataProvider effects;
  OvyraEngine::Ref<EffectManager> fx;
};

Stage& TheStage() {
  static Stage st;
  static bool made = [] {
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    for (uint16_t id : {0, 1, 5, 100, 65535}) {
      CommonEffectData d;
      d.Id = id;
      d.AssetBundleName = "fx/a";
      d.AssetName = "a";
      d.BuildVariantNames();
      st.effects.m_effects.Set(id, d);
    }
    DataManager::effectDataProvider = &st.effects;
    static auto gm = OvyraEngine::GameObject::Create("GameManager");  // the managers' object
    st.fx = AppFacade::Instance()->AddManager<EffectManager>(ManagerName::Effect);
    st.fx->loadAsset = [](const std::string&, const std::string&,
                          std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    auto sound = AppFacade::Instance()->AddManager<SoundManager>(ManagerName::Sound);
    // A clip load that fails at once: one that never answered kept every cast's sound session
    // waiting, and the sound manager's pass over them grew with each input.
    sound->loadClip = [](const std::string&, bool, bool, const std::string&,
                         std::function<bool(OvyraEngine::Ref<OvyraEngine::AudioClip>)> done) {
      if (done) done(nullptr);
    };
    auto rig = OvyraEngine::GameObject::Create("CameraRoot");
    rig->AddComponent<AttachCamera>();
    LogicManager::cameraRoot = rig;
    BattleModule::sendRaw = [](ByteBuffer&) {};
    static MonsterDataProvider monsterRows;
    MonsterInfo plain;
    plain.Id = 1;
    monsterRows.AddMonsterInfo(plain);
    DataManager::monsterDataProvider = &monsterRows;
    ActorMgr::localPlayerId = 1;
    auto me = OvyraEngine::MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    me->m_EffectMgr = st.fx.Get();
    ActorMgr::localPlayer = me;
    st.actors.push_back(me.Get());
    CustomActor* m = ActorMgr::CreateActor(ActorType::eMonster, 0, 2, 1, 0, 0, 0);
    if (!m) std::abort();
    m->m_EffectMgr = st.fx.Get();
    m->SetPosition(OvyraEngine::Vector3(2, 0, 1));
    st.actors.push_back(m);
    return true;
  }();
  (void)made;
  return st;
}

// Casts each posture, by the monster at the local player and by the local player at the
// monster, for the rows' whole time span.
void Present(SkillDataProvider& p) {
  Stage& st = TheStage();
  DataManager::skillDataProvider = &p;
  for (uint16_t id : {1, 2}) {
    const SkillPosture* sp = p.GetSkillPosture(id);
    if (!sp || sp->TimePoints.empty() || !sp->GetLevel(1)) continue;
    for (size_t k = 0; k < st.actors.size(); ++k) {
      CustomActor* caster = st.actors[k];
      caster->battleModule->StartAttack(*sp->GetLevel(1), OvyraEngine::Vector3(0, 0, 1),
                                        st.actors[1 - k]->globalId(), 1);
      // Eight one-second frames span the rows' latest time (6.35 s); points that fall in the
      // same frame fire in their order there.
      for (int f = 0; f < 8; ++f) OvyraEngine::Engine::Frame(1.0f);
      caster->battleModule->StopAttack();
    }
  }
  for (CustomActor* a : st.actors) {
    a->destroyDelayObjects();
    a->battleModule->ClearState();
    // Bullets still flying and contexts still scheduled point into this input's rows, which
    // go with it: a fresh runner, bound as the module binds its own.
    a->battleModule->ClearBullets();
    BattleModule::Runner& runner = a->battleModule->skillRunner;
    runner = BattleModule::Runner();
    runner.Setup(a);
    a->battleModule->BindRunnerHooks(runner);
  }
  st.fx->OnSwitchScene();
  OvyraEngine::Engine::Frame(0.01f);
  DataManager::skillDataProvider = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (OvyraEngine::Debug::SetEcho(false), true);
  (void)quiet;
  if (size > 4096) return 0;
  std::string text =
      "PostureId:UInteger16,Time:UInteger16,Repeat:UInteger8,Interval:UInteger16,Condition,StrAction,"
      "StrValue1,StrValue2,StrValue3,StrValue4,StrValue5,StrValue6,StrValue7,StrValue8\n";
  // Each row takes 4 bytes plus 2 per value.
  size_t i = 0;
  while (i + 4 <= size) {
    const uint8_t head = data[i], cond = data[i + 1], code = data[i + 2], values = data[i + 3] % 9;
    i += 4;
    text += std::to_string(1 + head % 2) + "," + std::to_string((head >> 1) * 50) + "," + std::to_string(head >> 5) +
            "," + std::to_string(head % 7 * 100) + "," + Pick(kKeywords, cond) + "," + Pick(kCodes, code);
    for (uint8_t v = 0; v < 8; ++v) {
      text += ",";
      if (v < values && i + 2 <= size) {
        text += Cell(Value(data[i], data[i + 1]));
        i += 2;
      }
    }
    text += "\n";
  }
  auto doc = OvyraEngine::MakeRef<CSVDocument>();
  if (!doc->LoadFromString(text, true)) return 0;
  SkillDataProvider p;
  for (uint16_t id : {1, 2}) {
    auto sp = std::make_shared<SkillPosture>();
    sp->PostureId = id;
    SkillPostureLevel l;
    l.PostureId = id;
    l.Level = 1;
    l.Time = 1;
    l.Posture = sp.get();
    sp->Levels.Set(1, l);
    p.postureDatas.Set(id, sp);
  }
  try {
    p.ReadTimePoints(doc);
  } catch (const std::exception&) {
    // A bad value stops the table's load; the rows before it stay.
  }
  for (uint16_t id : {1, 2}) {
    const SkillPosture* sp = p.GetSkillPosture(id);
    if (!sp || !Forward(sp->TimePoints)) __builtin_trap();
  }
  Present(p);
  return 0;
}
