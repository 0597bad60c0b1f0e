// Late steps of the start-up routine: shaders, the preload table's jobs, interface pool
// reserves, the font warm-up, and the tuning values of the global table.
#include <algorithm>
#include <charconv>
#include <map>

#include "actors/ActorMgr.h"
#include "app/framework/CallbackOperation.h"
#include "app/framework/DataManager.h"
#include "app/framework/Language.h"
#include "app/StartupServices.h"
#include "control/LocalPlayer.h"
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
#include "resources/interop/Vade.h"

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

// Shared models come from the actor registry's common-model cache, which this client does
// not have: the rows are skipped with a warning and the jobs end as the table expects.
Routine GameManager::LoadPlayerDefaultModel(const PreLoadInfo& info) {
  Debug::LogWarning(Format("PreLoad LoadPlayerDefaultModel {0}: shared models are not loaded in this build", info.Arg1));
  co_return;
}

Routine GameManager::LoadMonsterDefaultModel(const PreLoadInfo& info) {
  Debug::LogWarning(Format("PreLoad LoadMonsterDefaultModel {0}: shared models are not loaded in this build", info.Arg1));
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
  const EffectInfo* effect = EffectManager::GetEffectInfo(effectId);
  auto* effects = get_EffectManager();
  if (!effect || !effects) {
    Debug::LogError(Format("PreLoad LoadCommonEffect: no effect {0}", effectId));
    co_await NextFrame();
    co_return;
  }
  auto arrived = std::make_shared<uint32_t>(0);
  for (uint32_t i = 0; i < count; ++i)
    effects->PlayEffect(*effect, nullptr, false, Vector3(), [arrived, noClip](EffectInstance* inst) {
      ++*arrived;
      if (!inst) return;
      inst->PreLoad(noClip);
      inst->Destory();
    }, 1.0f, Vector3(), -1, false, Vector3());
  while (*arrived < count) co_await NextFrame();
}

void GameManager::ApplyTuningValues() {
  const GlobalDataProvider* g = DataManager::globalDataProvider.get();
  // A key missing from the table keeps the value the part started with.
  auto value = [g](const char* key) -> const GlobalInfo* {
    const GlobalInfo* info = g ? g->GetGlobalInfo(key) : nullptr;
    if (!info) Debug::LogWarning(Format("Tuning value {0} is not in the global table; the default stays", key));
    return info;
  };
  if (auto* v = value("nMaxProcessNet")) NetworkManager::MaxProcessTime = v->IntegerValue;
  if (auto* v = value("nMaxActorCount")) NetworkManager::MaxActorCount = v->IntegerValue;
  if (auto* v = value("nMaxPacketCount")) NetworkManager::MaxPacketCount = v->IntegerValue;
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
