/*
 * Lets a test decide when each effect asset arrives. SetUp swaps the shared effect table for a
 * small one of its own and replaces the manager's load and unload callbacks with recorders, so a
 * load request is counted in loads and queued in pending instead of reaching a bundle. The test
 * then answers the queue oldest first with Arrive or ArriveTemplate and steps frames to let time
 * pass. TearDown puts the shared table pointer back, since the table lives in the fixture and goes
 * with it.
 */
#pragma once
// An effect manager whose templates arrive when the test says so, over a small effect table,
// on a clock stepped 0.1 s per frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/bundle/Template.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "fx/EffectManager.h"
#include "scene/QualityManager.h"

namespace fx_fixture {

using namespace OvyraEngine;
using namespace OvyraExtend;

// One load request whose answer is held back; calling done with null objects reports a failed
// load.
struct PendingLoad {
  std::string bundle, asset;
  std::function<void(const ResourceManager::Objects&)> done;
};

class EffectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    PlayerPrefs::DeleteAll();
    savedProvider = DataManager::effectDataProvider;
    DataManager::effectDataProvider = &table;
    Row(1, "fx/loop", "loop");
    Row(2, "fx/once", "once");
    Row(3, "PropsUI/card", "card");
    host = GameObject::Create("EffectManager");
    mgr = host->AddComponent<EffectManager>();
    mgr->loadAsset = [this](const std::string& b, const std::string& a,
                            std::function<void(const ResourceManager::Objects&)> done) {
      // Keyed as bundle:asset, such as fx/loop:loop, so a test can tell one shared load from two
      // separate ones.
      ++loads[b + ":" + a];
      pending.push_back({b, a, std::move(done)});
    };
    mgr->unloadBundle = [this](const std::string& b) { unloaded.push_back(b); };
  }
  void TearDown() override {
    // Queued completions are dropped uncalled, and before the reset, so whatever they captured is
    // released first.
    pending.clear();
    Engine::Reset();
    DataManager::effectDataProvider = savedProvider;
    Time::SetTimeScale(1);
  }

  void Row(uint16_t id, const std::string& bundle, const std::string& asset, bool attach = false) {
    CommonEffectData d;
    d.Id = id;
    d.AssetBundleName = bundle;
    d.AssetName = asset;
    // The flag follows from the bundle name, so a row cannot disagree with IsUIBundle.
    d.uiEffect = CommonEffectData::IsUIBundle(bundle);
    d.AttachPositon = d.AttachRotation = attach;
    d.BuildVariantNames();
    table.m_effects.Set(id, d);
  }
  // A root particle system (looping, or a one-shot of 2 s) over two children with renderers.
  static Ref<GameObject> Template(bool loop, float alpha = 0.8f) {
    Ref<GameObject> root = GameObject::Create("tpl");
    auto ps = root->AddComponent<ParticleSystem>();
    ps->loop = loop;
    ps->duration = 2;
    ps->startColor.a = alpha;
    root->AddComponent<ParticleSystemRenderer>()->sortingOrder = 3;
    for (int i = 0; i < 2; ++i) {
      Ref<GameObject> c = GameObject::Create("part" + std::to_string(i));
      c->transform()->SetParent(root->transform(), false);
      c->AddComponent<ParticleSystem>()->startColor.a = alpha;
      c->AddComponent<ParticleSystemRenderer>()->sortingOrder = 5 + i;
    }
    return root;
  }
  // Completes the oldest pending load with obj, or as a failure when obj is null.
  void Arrive(Ref<GameObject> obj) {
    ASSERT_FALSE(pending.empty());
    // Taken out of the queue before done runs: done may request another asset and push onto
    // pending, which could move the elements under a reference.
    PendingLoad p = std::move(pending.front());
    pending.erase(pending.begin());
    ResourceManager::Objects objs;
    if (obj) objs = MakeRef<ObjectArray>(GameObject::StaticType(), std::vector<Ref<Object>>{Ref<Object>(obj.Get())});
    p.done(objs);
  }
  // Completes the oldest pending load with a bundle's template built from JSON.
  void ArriveTemplate(const char* json) {
    ASSERT_FALSE(pending.empty());
    PendingLoad p = std::move(pending.front());
    pending.erase(pending.begin());
    Ref<OvyraEngine::Template> t = OvyraEngine::Template::Parse(p.asset, json);
    p.done(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{t}));
  }
  Ref<EffectInstance> Play(uint32_t id, bool unmanaged, Vector3 at = Vector3(), Transform* parent = nullptr,
                           EffectInstance::LoadFunction cb = nullptr, bool check = false) {
    return mgr->PlayEffect(id, parent, unmanaged, at, std::move(cb), 1, Vector3(), 3, false, Vector3(), check);
  }
  Effect* Pooled(const std::string& bundle, const std::string& name) { return mgr->FindEffect(bundle, name); }
  static void Frame() { Engine::Frame(0.1f); }
  // Frames until the game clock has reached t.
  static void FramesTo(float t) {
    // The tolerance absorbs the rounding of summed 0.1 steps, so a clock at 0.99999 counts as
    // having reached 1 and costs no extra frame. The cap ends the loop when the clock stands
    // still, as at time scale 0.
    for (int i = 0; i < 10000 && Time::time() < t - 1e-4f; ++i) Frame();
  }

  EffectDataProvider table;
  EffectDataProvider* savedProvider = nullptr;
  Ref<GameObject> host;
  Ref<EffectManager> mgr;
  std::vector<PendingLoad> pending;
  std::map<std::string, int> loads;
  std::vector<std::string> unloaded;
};

}  // namespace fx_fixture
