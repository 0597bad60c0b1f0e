/*
 * Puts characters together from separately loaded parts with no real bundles behind them. SetUp
 * fills a model table and a show table and points the shared data pointers at them; loads asked
 * for after that wait until FinishAll answers each with the JSON template that TemplateFor picks
 * by bundle name. Users and Parked then read the manager's cache counts for a bundle, so a test
 * can check that parts are shared and given back. The tables are members, so TearDown clears the
 * shared pointers before the fixture goes.
 */
#pragma once
// Models for portraits and UI stages: the registry's hand-driven loader (actor_fixture), a
// character model 3 with body, weapon and back looks, shared models by kind and id, the
// shader manager answering the portrait shaders, and a global table of our own.
#include "tests/actors/actor_fixture.h"

#include "actors/ActorShowTables.h"
#include "framework/Facade.h"
#include "framework/GlobalDataProvider.h"
#include "framework/ManagerName.h"
#include "engine/Animation.h"
#include "engine/RenderTexture.h"
#include "engine/Renderer.h"
#include "scene/ShaderManager.h"

namespace portrait_fixture {

using namespace actor_fixture;

// A body whose renderers use two portrait shaders and one other; material properties of
// the stage look on the first two.
inline const char* kCharBody = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Walk", "length": 1, "wrapMode": 2}, {"name": "RestIdle", "length": 1, "wrapMode": 2},
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "Attack", "length": 0.5, "wrapMode": 1}]}}],
  "children": [
    {"name": "body", "components": [{"type": "SkinnedMeshRenderer", "fields": {"material": {"shader": "Ombervale/Character",
      "vectors": {"_CC_LAPE": [1, 2, 3, 4], "metallic_color": [0.5, 0.25, 0.125, 1], "_CC_NMRB": [5, 6, 7, 8]}}}}]},
    {"name": "hair", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Ombervale/CharacterPBR",
      "vectors": {"_CC_LAPE": [9, 9, 9, 9], "metallic_color": [1, 1, 1, 1], "_CC_NMRB": [2, 3, 4, 5]}}}}]},
    {"name": "cloak", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Legacy/Diffuse",
      "vectors": {"_CC_LAPE": [7, 7, 7, 7]}}}}]},
    {"name": "hand_r", "children": [{"name": "fx_a", "children": [{"name": "tip"}]}, {"name": "tip"}]},
    {"name": "shadow"}, {"name": "mount_pt"}]})";
// One skinned renderer for all parts, under "combined".
inline const char* kCombined = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "ShownIdle", "length": 1, "wrapMode": 2}]}}],
  "children": [{"name": "combined", "components": [{"type": "SkinnedMeshRenderer",
      "fields": {"material": {"shader": "Ombervale/CharacterCombine"}}}]}, {"name": "body"}]})";
// Run is the only clip, so a search for any of the idle clips named in the other bodies finds
// nothing here.
inline const char* kNoIdle = R"({"components": [{"type": "Animation", "fields": {"clips": [{"name": "Run"}]}}],
  "children": [{"name": "body", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Ombervale/CharacterLow"}}}]}]})";
// The root has no renderer of its own; code that looks for the weapon's renderer must go down to
// the blade.
inline const char* kWeapon = R"({"children": [{"name": "blade", "components": [{"type": "MeshRenderer",
    "fields": {"material": {"shader": "Ombervale/CharacterLow"}}}]}]})";

// A show row that gives just the key, model and show, and the asset; the remaining fields keep
// their defaults.
inline ActorShowData Show(uint16_t model, uint16_t show, const char* ab, const char* mesh) {
  ActorShowData d;
  d.ModelId = model;
  d.ShowId = show;
  d.AssetBundle = ab;
  d.Mesh = mesh;
  return d;
}

class PortraitFixture : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    // Drops managers left from an earlier test, so the shader manager added below starts fresh.
    AppFacade::Shutdown();
    Shader::ResetKnown();
    // Five character shaders, each with its Show counterpart, and two for the UI. Legacy/Diffuse,
    // which the cloak in kCharBody uses, is left out, so that renderer has no Show shader to
    // change to.
    for (const char* s : {"Ombervale/Character", "Ombervale/CharacterShow", "Ombervale/CharacterLow",
                          "Ombervale/CharacterLowShow", "Ombervale/CharacterPBR", "Ombervale/CharacterPBRShow",
                          "Ombervale/CharacterCombine", "Ombervale/CharacterCombineShow", "Ombervale/CharacterPBRCombine",
                          "Ombervale/CharacterPBRCombineShow", "Ombervale/UIImageRT", "Ombervale/UIFocusMask"})
      Shader::AddKnown(s);
    gm = GameObject::Create("GameManager");
    shaders = AppFacade::Instance()->AddManager<ShaderManager>(ManagerName::Shader);
    ActorModelData m;
    m.Id = 3;
    m.AssetBundleName = "Props/Prefabs/Character/Model/3.prefab";
    m.AssetName = "12";
    // The name matches the hand_r child of kCharBody, the attach point for the weapon.
    m.Weapon0 = "hand_r";
    models.Add(m);
    ActorModelData aura;
    aura.Id = 4;
    aura.AssetBundleName = "ab/aura";
    aura.AssetName = "4";
    models.Add(aura);
    ActorModelData extra;
    extra.Id = 7;
    extra.AssetBundleName = "ab/extra";
    extra.AssetName = "wing";
    models.Add(extra);
    // Copied from model 7 with the same asset name, wing, so models 7 and 8 differ in id and
    // bundle alone.
    ActorModelData extra2 = extra;
    extra2.Id = 8;
    extra2.AssetBundleName = "ab/extra2";
    models.Add(extra2);
    // Three shows name the same two bundles, so looks with different ids lead to one cache entry
    // per bundle. 65535 is the largest id a uint16_t holds.
    for (uint16_t id : {1, 2, 65535}) {
      shows.AddShow(Show(3, id, "b/body", "body"), CommonModelType::Body);
      shows.AddShow(Show(3, id, "b/sword", "sword"), CommonModelType::Weapon);
    }
    // Model 3 and show 1 get a further Body row, from the bundle for which TemplateFor returns
    // kCombined.
    shows.AddShow(Show(3, 1, "b/body2", "body2"), CommonModelType::Body);
    DataManager::actorModelDataProvider = &models;
    DataManager::actorShowDataProvider = &shows;
    // A new table per test, so a value from SetGlobal does not carry over.
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    RenderTexture::LiveTemporaryCount();
  }
  void TearDown() override {
    // These point into members of this fixture and would dangle once it is destroyed.
    DataManager::actorModelDataProvider = nullptr;
    DataManager::actorShowDataProvider = nullptr;
    DataManager::globalDataProvider.reset();
    AppFacade::Shutdown();
    ActorFixture::TearDown();
  }
  void SetGlobal(const std::string& name, bool value) {
    GlobalInfo g;
    g.Name = name;
    g.BooleanValue = value;
    // A second call with the same name replaces the earlier entry.
    DataManager::globalDataProvider->dicGlobalInfo[name] = g;
  }
  // Finishes every pending load with the template of its bundle.
  void FinishAll() {
    // The front is read again on each pass, because finishing one load can queue another, such as
    // a part wanted by a body. The limit of 20 ends the loop if loads keep coming.
    for (int guard = 0; guard < 20 && !pending.empty(); ++guard) {
      const std::string ab = pending.front().ab;
      Finish(ab, TemplateFor(ab));
    }
    // Run once after the queue has been worked through, so that parts which arrived in separate
    // loads are ready together.
    mgr->UpdateReadyModel();
  }
  static const char* TemplateFor(const std::string& ab) {
    if (ab == "b/body" || ab == Monster(5)) return kCharBody;
    if (ab == "b/body2" || ab == Monster(6)) return kCombined;
    if (ab == Monster(9)) return kNoIdle;
    if (ab == "b/sword") return kWeapon;
    // Bundles without a template of their own, ab/aura and ab/extra among them, get the plain one.
    return kPlain;
  }
  static std::string Monster(int id) { return MonsterAb(id); }
  int Users(const std::string& ab) const {
    const auto* c = mgr->GetModelCache(ab);
    // 0 means either a bundle without users or one that is not in the cache at all.
    return c ? c->RefCount : 0;
  }
  int Parked(const std::string& ab) const {
    const auto* c = mgr->GetModelCache(ab);
    // Counts the free instances kept for reuse; like Users, it gives 0 for an unknown bundle.
    return c ? c->Frees->Count() : 0;
  }

  Ref<GameObject> gm;
  Ref<ShaderManager> shaders;
  ActorModelDataProvider models;
  ActorShowDataProvider shows;
};

}  // namespace portrait_fixture
