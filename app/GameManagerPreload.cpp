// Late steps of the start-up routine: shaders, the preload table's jobs, interface pool
// reserves, the font warm-up, and the tuning values of the global table.
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "actors/ActorMgr.h"
#include "actors/ActorShowTables.h"
#include "framework/CallbackOperation.h"
#include "framework/DataManager.h"
#include "framework/Language.h"
#include "framework/Util.h"
#include "app/StartupServices.h"
#include "control/LocalPlayer.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "app/GameManager.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "fx/SoundManager.h"
#include "ui/UIPools.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "resources/ResourceManager.h"
#include "interop/Vade.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {

uint64_t Now() { return static_cast<uint64_t>(Vade::GetRealTime()); }

template <class T>
bool ParseUnsigned(std::string s, T& out) {
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

Routine GameManager::ProcessPreLoad(ViewLoader* loader) {
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadShader, RbiState::eStart);
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep6);
  uint64_t currentTime = Now();
  loader->SetTipsPreLoadShader();
  if (auto* shaders = get_ShaderManager()) co_await shaders->LoadShaders();
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadShader, RbiState::eCompelete);
  StepLog("LoadShaders", Now() - currentTime);
  currentTime = Now();

  Ref<GameManager> self(this);
  const std::map<std::string, Actions::IEnumeratorAction<PreLoadInfo>> actions{
      {"LoadPlayerDefaultModel", [self](const PreLoadInfo& i) { return self->LoadPlayerDefaultModel(i); }},
      {"LoadMonsterDefaultModel", [self](const PreLoadInfo& i) { return self->LoadMonsterDefaultModel(i); }},
      {"LoadCommonPrefab", [self](const PreLoadInfo& i) { return self->LoadCommonPrefab(i); }},
      {"LoadCommonSprite", [self](const PreLoadInfo& i) { return self->LoadCommonSprite(i); }},
      {"LoadCommonTexture", [self](const PreLoadInfo& i) { return self->LoadCommonTexture(i); }},
      {"LoadCommonEffect", [self](const PreLoadInfo& i) { return self->LoadCommonEffect(i); }},
  };
  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep7);
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadCommonPre, RbiState::eStart);

  static const std::vector<PreLoadInfo> kNoRows;
  const std::vector<PreLoadInfo>& rows =
      DataManager::globalDataProvider ? DataManager::globalDataProvider->PreLoadInfos : kNoRows;
  const float step = rows.empty() ? 0.0f : (loader->nPreProcessStep + 0.2f) / static_cast<float>(rows.size());
  float current = loader->GetCurrentProgress();
  currentTime = Now();

  // Calling an action only makes its routine; each job takes its first step in the loop.
  std::vector<Routine> pending;
  std::vector<std::string> names;
  for (const PreLoadInfo& row : rows) {
    auto it = actions.find(row.Action);
    if (it == actions.end()) {
      Debug::LogError(Format("PreLoad Error unknow action {0}", row.Action));
      continue;
    }
    pending.push_back(it->second(row));
    names.push_back(row.Action + row.Arg1);
  }
  const int32_t allCnt = static_cast<int32_t>(pending.size());
  int32_t finishCnt = 0;
  const double deadline = Clock::Get().MonotonicSeconds() + preloadJobTimeout;

  // Each job is then a routine of this manager: the engine resumes it once per frame.
  std::vector<Ref<Coroutine>> jobs(pending.size());
  bool first = true;
  while (!jobs.empty()) {
    const bool late = Clock::Get().MonotonicSeconds() >= deadline;
    for (size_t k = jobs.size(); k-- > 0;) {
      if (first) jobs[k] = StartCoroutine(std::move(pending[k]));  // its first step, last job first
      if (jobs[k] && !jobs[k]->IsDone()) {
        if (!late) continue;
        // A load that never calls back must not hold the start-up.
        Debug::LogError(Format("PreLoad {0} did not finish within {1} s; going on without it", names[k],
                               preloadJobTimeout));
        jobs[k]->Stop();
      }
      ++finishCnt;
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(k));
      if (first) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(k));
      StepLog(names[k], Now() - currentTime);
      names.erase(names.begin() + static_cast<std::ptrdiff_t>(k));
      current += step;
      loader->SetProgress(current);
      loader->SetProcessNumOrText(
          current, Format(Language::TipsPreLoad, static_cast<float>(finishCnt) * 100.0f / static_cast<float>(allCnt)));
    }
    first = false;
    co_await NextFrame();
  }

  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadCommonPre, RbiState::eCompelete);
  loader->SetProcessNumOrText(current, Format(Language::TipsPreInitResText, 0.0f));
  co_await NextFrame();

  auto& heads = HeadTitleControllerPool::instance();
  heads.set_minReserveCount(preloadHeadTitleCount);
  heads.latten() = 60;
  Util::RemoveClearMemoryAction(&HeadTitleControllerPool::ClearMemoryProc);
  Util::AddClearMemoryAction(&HeadTitleControllerPool::ClearMemoryProc);
  loader->SetProcessNumOrText(current, Format(Language::TipsPreInitResText, static_cast<float>(preloadHeadTitleCount)));
  co_await NextFrame();

  TalkControllerPool::instance().set_minReserveCount(preloadTalkControlCount);
  loader->SetProcessNumOrText(current,
                              Format(Language::TipsPreInitResText,
                                                         static_cast<float>(preloadHeadTitleCount + preloadTalkControlCount)));
  co_await NextFrame();

  PanelFloatTipPool::noIcon().set_minReserveCount(preloadPanelFloatTipCount);
  PanelFloatTipPool::noIcon().latten() = 60;
  PanelFloatTipPool::withIcon().set_minReserveCount(preloadPanelFloatTipCount / 4);
  PanelFloatTipPool::withIcon().latten() = 60;
  Util::RemoveClearMemoryAction(&PanelFloatTipPool::ClearMemoryProc);
  Util::AddClearMemoryAction(&PanelFloatTipPool::ClearMemoryProc);
  loader->SetProcessNumOrText(current, Language::TipsLoadFontText);
  co_await NextFrame();

  StartupServices::Rig(RbiType::eClient, RbiLogDefine::sCheckLoad, RbiState::eStep8);
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadText, RbiState::eStart);
  if (Ref<TextAsset> text = Resources::Load<TextAsset>("Text")) {
    if (auto canvas = GameObject::Find("Canvas"))
      if (auto label = canvas->GetComponent<Text>(); label && label->font)
        label->font->RequestCharactersInTexture(text->text());
    Resources::UnloadAsset(text.Get());
  }
  StartupServices::Rig(RbiType::eLoad, RbiLogDefine::sLoadText, RbiState::eCompelete);
}

namespace {
// Parks the preloaded instance with the cache's free ones and tops them up to count: the
// preload itself shows nothing, so it keeps nothing.
ActorMgr::InstanceCallback CacheInstances(std::string ab, std::string asset, int32_t count,
                                          std::shared_ptr<int> loaded = nullptr) {
  return [ab, asset, count, loaded](GameObject* g) {
    if (loaded) ++*loaded;
    if (!g) return false;
    ActorMgr* mgr = ActorMgr::Instance();
    mgr->ReleaseCommonModel(ab, asset, g);
    mgr->CacheCommonModel(ab, asset, count);
    return true;
  };
}
}  // namespace

Routine GameManager::LoadPlayerDefaultModel(const PreLoadInfo& info) {
  uint16_t modelId = 0, bodyId = 0, weaponId = 0;
  if (!ParseUnsigned(info.Arg1, modelId) || !ParseUnsigned(info.Arg2, bodyId) || !ParseUnsigned(info.Arg3, weaponId)) {
    Debug::LogError(Format("PreLoad LoadPlayerDefaultModel {0}: model, body and weapon ids \"{0}\" \"{1}\" \"{2}\" are not all numbers",
                           info.Arg1, info.Arg2, info.Arg3));
    co_return;
  }
  auto* shows = DataManager::actorShowDataProvider;
  auto bodys = shows ? shows->GetActorShowData(modelId, CommonModelType::Body, bodyId) : std::nullopt;
  auto weapons = shows ? shows->GetActorShowData(modelId, CommonModelType::Weapon, weaponId) : std::nullopt;
  const auto* effectTable = DataManager::effectDataProvider;
  const std::map<std::string, SkillEffectData> skillEffects =
      effectTable ? effectTable->GetSkillEffects(modelId) : std::map<std::string, SkillEffectData>{};
  std::vector<const ActorShowData*> parts;
  if (bodys && weapons && !bodys->empty()) {
    parts.push_back(bodys->front());
    parts.insert(parts.end(), weapons->begin(), weapons->end());
  }
  auto loaded = std::make_shared<int>(0);
  const int expected = static_cast<int>(parts.size() + skillEffects.size());
  for (const ActorShowData* r : parts) {
    if (r->AssetBundle.empty()) {
      // The cache answers no request without a bundle; waiting for it would hold the job.
      Debug::LogError(Format("PreLoad LoadPlayerDefaultModel {0}: a part of show {1} has no bundle", info.Arg1, bodyId));
      ++*loaded;
      continue;
    }
    ActorMgr::Instance()->LoadCommonModel(r->AssetBundle, r->Mesh,
                                          CacheInstances(r->AssetBundle, r->Mesh, preloadPlayerModelCacheCount, loaded));
  }
  // The model's skill effects: their bundles' templates, so the first cast finds them loaded.
  auto* res = get_ResManager();
  for (const auto& [name, effect] : skillEffects) {
    if (!res || effect.AssetBundleName.empty()) {
      Debug::LogError(Format("PreLoad LoadPlayerDefaultModel {0}: skill effect {1} cannot be loaded", info.Arg1, name));
      ++*loaded;
      continue;
    }
    res->LoadPrefab(effect.AssetBundleName, std::vector<std::optional<std::string>>{},
                    [loaded](const ResourceManager::Objects&) { ++*loaded; });
  }
  while (*loaded < expected) co_await NextFrame();
}

Routine GameManager::LoadMonsterDefaultModel(const PreLoadInfo& info) {
  uint16_t modelId = 0;
  if (!ParseUnsigned(info.Arg1, modelId)) {
    Debug::LogError(Format("PreLoad LoadMonsterDefaultModel {0}: the model id is not a number", info.Arg1));
  } else {
    std::string asset;
    std::string ab = ActorMgr::GetCommonModelAssetLocation(CommonModelType::Monster, modelId, asset);
    ActorMgr::Instance()->LoadCommonModel(ab, asset, CacheInstances(ab, asset, preloadDefaultMonModelCount));
  }
  co_await NextFrame();
}

Routine GameManager::LoadCommonPrefab(const PreLoadInfo& info) {
  auto state = MakeRef<CallbackOperation>();
  Ref<GameManager> self(this);
  if (!resHelper || !get_ResManager()) {
    Debug::LogError(Format("PreLoad LoadCommonPrefab {0}: no resource manager", info.Arg1));
    co_return;
  }
  resHelper->AsyncLoadPrefab(
      info.Arg1, std::optional<std::string>(info.Arg2),
      [self, state, bundle = info.Arg1, asset = info.Arg2](const ResHelper::Objects& objs) {
        auto& slot = self->caches.resPrefab[bundle][asset];
        slot.clear();
        for (const auto& o : objs->items)
          if (auto e = DynamicRefCast<EngineObject>(o)) slot.push_back(e);
        state->Done();
        return true;
      },
      [state](const std::string& bundle, const std::optional<std::string>& asset) {
        // The job ends; the table names something the build lacks.
        Debug::LogError(Format("PreLoad LoadCommonPrefab failed: {0} {1}", bundle, asset.value_or("")));
        state->Done();
      });
  co_await state;
}

Routine GameManager::LoadCommonSprite(const PreLoadInfo& info) {
  auto state = MakeRef<CallbackOperation>();
  Ref<GameManager> self(this);
  if (!resHelper || !get_ResManager()) {
    Debug::LogError(Format("PreLoad LoadCommonSprite {0}: no resource manager", info.Arg1));
    co_return;
  }
  resHelper->AsyncLoadSprites(
      info.Arg1, info.Arg2,
      [self, state, bundle = info.Arg1](const ResHelper::SpriteTable& table) {
        // The first load of an atlas defines its sprites.
        if (!self->caches.resSprite.count(bundle)) {
          auto& entry = self->caches.resSprite[bundle];
          for (const auto& [name, sprite] : table)
            if (sprite) entry[name] = sprite;
        }
        state->Done();
        return true;
      },
      [state](const std::string& bundle, const std::optional<std::string>& asset) {
        Debug::LogError(Format("PreLoad LoadCommonSprite failed: {0} {1}", bundle, asset.value_or("")));
        state->Done();
      });
  co_await state;
}

Routine GameManager::LoadCommonTexture(const PreLoadInfo& info) {
  auto state = MakeRef<CallbackOperation>();
  Ref<GameManager> self(this);
  if (!resHelper || !get_ResManager()) {
    Debug::LogError(Format("PreLoad LoadCommonTexture {0}: no resource manager", info.Arg1));
    co_return;
  }
  resHelper->AsyncLoadTexture(info.Arg1, info.Arg2,
                              [self, state, bundle = info.Arg1, name = info.Arg2](const Ref<Texture2D>& tex) {
                                if (!tex)
                                  Debug::LogError(Format("PreLoad LoadCommonTexture failed: {0} {1}", bundle, name));
                                else if (!self->caches.GetTexture(bundle))
                                  self->caches.resTexture[bundle] = tex;
                                state->Done();
                                return true;
                              });
  co_await state;
}

Routine GameManager::LoadCommonEffect(const PreLoadInfo& info) {
  uint32_t effectId = 0;
  if (!ParseUnsigned(info.Arg1, effectId)) {
    Debug::LogError(Format("PreLoad LoadCommonEffect: effect id \"{0}\" is not a number", info.Arg1));
    co_await NextFrame();
    co_return;
  }
  uint32_t count = 1;
  if (uint32_t n = 0; ParseUnsigned(info.Arg2, n) && n != 0) count = n;
  bool noClip = false;
  if (!info.Arg3.empty()) {
    std::string a = info.Arg3;
    a.erase(0, a.find_first_not_of(" \t"));
    a.erase(a.find_last_not_of(" \t") + 1);
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    noClip = a == "true";
  }
  const EffectDataProvider* table = DataManager::effectDataProvider;
  const CommonEffectData* effect = table ? table->GetEffectInfo(effectId) : nullptr;
  auto* effects = get_EffectManager();
  if (!effect || !effects) {
    Debug::LogError(Format("PreLoad LoadCommonEffect: no effect {0}", effectId));
    co_await NextFrame();
    co_return;
  }
  auto arrived = std::make_shared<uint32_t>(0);
  CommonEffectData row = *effect;
  for (uint32_t i = 0; i < count; ++i)
    effects->PlayEffect(row, nullptr, false, Vector3(), [arrived, noClip](EffectInstance* inst) {
      ++*arrived;
      inst->PreLoad(noClip);
      inst->Destory();
    }, 1.0f, Vector3(), static_cast<int>(QualityLevels::None), false, Vector3());
  // A failed load never calls back: its instances count as arrived.
  const std::string variant = effects->getEffectName(row, static_cast<int>(QualityLevels::None), false);
  auto failed = [&] {
    const Effect* e = effects->FindEffect(row.AssetBundleName, variant);
    return !e || e->loadState == LoadState::LoadError;
  };
  while (*arrived < count && !failed()) co_await NextFrame();
}

void GameManager::ApplyTuningValues() {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  // A key missing from the table keeps the value the part started with.
  auto value = [g](const char* key) -> const GlobalInfo* {
    const GlobalInfo* info = g ? g->GetGlobalInfo(key) : nullptr;
    if (!info) Debug::LogWarning(Format("Tuning value {0} is not in the global table; the default stays", key));
    return info;
  };
  // The drain's budgets count up from 0 (none); a negative one would cut the drain to a
  // packet a frame.
  auto budget = [&value](const char* key, int32_t& field) {
    const GlobalInfo* v = value(key);
    if (!v) return;
    if (v->IntegerValue < 0) {
      Debug::LogError(Format("Tuning value {0} = {1} is negative; the default {2} stays", key, v->IntegerValue, field));
      return;
    }
    field = v->IntegerValue;
  };
  budget("nMaxProcessNet", NetworkManager::MaxProcessTime);
  budget("nMaxActorCount", NetworkManager::MaxActorCount);
  budget("nMaxPacketCount", NetworkManager::MaxPacketCount);
  if (auto* v = value("nLoadSoundExpireTime")) SoundManager::CommonLoadExpireTime = static_cast<float>(v->DoubleValue);
  if (auto* v = value("nMaxReadyModelTick")) ActorMgr::nMaxReadyModelTick = v->IntegerValue;
  if (auto* q = get_QualityManager()) {
    q->Init();
    Debug::Log(Format("Quality level {0}: render {1} x {2}, {3} frames a second, effect budget {4}",
                      static_cast<int32_t>(q->level()), Screen::width(), Screen::height(), Time::targetFrameRate(),
                      EffectManager::nMaxUseTotolEffect));
  }
  EffectManager::Init();
  if (auto* v = value("nAutoFightMaxDis")) LocalPlayer::MaxAutoFighDist = static_cast<float>(v->IntegerValue);
  if (auto* v = value("nPacketInvalidDistance"))
    LogicManager::packetInvalidDistance = static_cast<float>(v->DoubleValue);
}

}  // namespace OvyraExtend
