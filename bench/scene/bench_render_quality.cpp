// The shadow camera draining a streamed part and the character downgrade of one model, each
// beside a plain loop doing the same shader and property writes on the same materials.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/core/Log.h"
#include "fx/SettingManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "scene/ShadowCamera.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

constexpr int kHolders = 2000;
// The two arrays pair up by index: a material made with kGround[k] is expected to end on
// kShadowed[k].
const char* const kGround[] = {"Ombervale/Terrain3", "Ombervale/Diffuse", "Ombervale/Cutout", "Ombervale/Transparent"};
const char* const kShadowed[] = {"Ombervale/ShadowTerrain", "Ombervale/ShadowDiffuse", "Ombervale/ShadowCutout",
                                 "Ombervale/ShadowTransparent"};

// One scene shared by the benchmarks here: 2,000 ground objects under one part, 500 for each
// ground shader. Its constructor resets the engine and the facade, so it has to run before other
// objects are made.
struct World {
  Ref<GameObject> gm;
  Ref<QualityManager> quality;
  Ref<ShadowCamera> cam;
  Ref<GameObject> part;
  std::vector<Material*> mats;

  World() {
    Debug::SetEcho(false);
    Engine::Reset();
    AppFacade::Shutdown();
    // Names are registered before the materials below look their shaders up.
    for (const char* n : kGround) Shader::AddKnown(n);
    for (const char* n : kShadowed) Shader::AddKnown(n);
    QualityInfo high;
    high.sceneUseHighMat = high.actorUseHighMat = high.sceneUseShadow = true;
    QualityInfo low;
    DataManager::globalDataProvider = std::make_unique<GlobalDataProvider>();
    // The first two slots hold default settings; the third alone switches on high materials and
    // shadows.
    DataManager::globalDataProvider->QualityInfos = {low, low, high};
    ShaderManager::loadObjects = nullptr;
    gm = GameObject::Create("GameManager");
    AppFacade* f = AppFacade::Instance();
    f->AddManager<SettingManager>(ManagerName::Setting);
    f->AddManager<ShaderManager>(ManagerName::Shader);
    quality = f->AddManager<QualityManager>(ManagerName::Quality);
    quality->Setup();
    quality->set_level(QualityLevels::High);
    cam = GameObject::Create("Shadow Camera")->AddComponent<ShadowCamera>();
    part = GameObject::Create("part");
    for (int i = 0; i < kHolders; ++i) {
      Ref<GameObject> g = GameObject::Create("ground");
      g->transform()->SetParent(part->transform(), false);
      g->AddComponent<MeshCollider>();
      g->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeRef<Material>(Shader::Named(kGround[i % 4]).Get()).Get());
      // The pointer is read back from the renderer, so Reset and the baseline write to the
      // material the renderer hands out. It is raw and valid only while the part's renderers live.
      mats.push_back(g->GetComponent<MeshRenderer>()->materials()[0].Get());
    }
  }
  // Only shaders are put back; textures and floats written by an earlier pass stay. Index i % 4
  // repeats the choice made at construction, so material 5 returns to kGround[1].
  void Reset() {
    for (size_t i = 0; i < mats.size(); ++i) mats[i]->SetShader(Shader::Named(kGround[i % 4]).Get());
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_ShadowCameraDrainsAStreamedPart(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    // Registering the part is kept out of the timing, so only the draining loop below is measured,
    // however many UpdateOnce calls it takes.
    ShadowCamera::AddLoadObject(w.part.Get());
    state.ResumeTiming();
    while (!ShadowCamera::waitingShadowMats().empty()) w.cam->UpdateOnce();
    state.PauseTiming();
    // The part is taken off again so that the next pass can add it anew.
    ShadowCamera::RemoveLoadObj(w.part.Get());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kHolders);
}
BENCHMARK(BM_ShadowCameraDrainsAStreamedPart)->Unit(benchmark::kMicrosecond);

void BM_BaselinePlainMaterialLoop(benchmark::State& state) {
  World& w = TheWorld();
  Shader* shadowed[4];
  // Shaders are found once, ahead of the loop, so the baseline pays for no name lookups while
  // timed. TheWorld must come first, since it registers these names.
  for (int i = 0; i < 4; ++i) shadowed[i] = Shader::Find(kShadowed[i]).Get();
  Texture2D* fade = nullptr;
  RenderTexture* rt = w.cam->rt();
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    state.ResumeTiming();
    for (size_t i = 0; i < w.mats.size(); ++i) {
      Material* m = w.mats[i];
      // After Reset this test is true for each material, so a pass makes 2,000 shader changes and
      // three property writes beside each.
      if (m->shader() != shadowed[i % 4]) m->SetShader(shadowed[i % 4]);
      m->SetTexture("_ShadowFade", fade);
      m->SetTexture("_Shadow", rt);
      m->SetFloat("_ShadowStrength", 0.4f);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kHolders);
}
BENCHMARK(BM_BaselinePlainMaterialLoop)->Unit(benchmark::kMicrosecond);

// ---- one character model

const char* const kHigh[] = {"Ombervale/Character", "Ombervale/CharacterCombine", "Zol/Charactors/Char-BRDF",
                             "Zol/Charactors/Char-BRDF-Combine", "Ombervale/CharacterPBR"};

// Twenty parts cycle through the five high shaders, four parts to each. Each benchmark below owns
// a separate static model.
struct Model {
  Ref<GameObject> root;
  std::vector<Material*> mats;
  Model() {
    // Forces the shared scene to exist first; building it later would reset the engine after this
    // model's objects were created.
    World& w = TheWorld();
    (void)w;
    for (const char* n : kHigh) Shader::AddKnown(n);
    Shader::AddKnown("Ombervale/CharacterLow");
    Shader::AddKnown("Ombervale/CharacterCombineLow");
    root = GameObject::Create("model");
    for (int i = 0; i < 20; ++i) {
      Ref<GameObject> g = GameObject::Create("part");
      g->transform()->SetParent(root->transform(), false);
      Ref<Material> m = MakeRef<Material>(Shader::Named(kHigh[i % 5]).Get());
      // All twenty materials get both textures, though the baseline reads them only for the two
      // BRDF shaders.
      m->SetTexture("sam_diffuse", MakeRef<Texture2D>("d", 1, 1, std::vector<uint8_t>{}).Get());
      m->SetTexture("sam_diffuse2", MakeRef<Texture2D>("d2", 1, 1, std::vector<uint8_t>{}).Get());
      g->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(m.Get());
      // The local reference ends with this pass of the loop, so the raw pointer relies on the
      // renderer keeping the material alive.
      mats.push_back(m.Get());
    }
  }
  void Reset() {
    for (size_t i = 0; i < mats.size(); ++i) mats[i]->SetShader(Shader::Named(kHigh[i % 5]).Get());
  }
};

void BM_ApplyActorQualityOnAModel(benchmark::State& state) {
  World& w = TheWorld();
  static Model model;
  // The level is changed once, outside the timed loop, and set back to High at the end because
  // later benchmarks share this scene.
  w.quality->set_level(QualityLevels::Low);
  for (auto _ : state) {
    // The reset is timed here, unlike in the shadow pair. The baseline does the same, so both
    // sides carry the same twenty shader writes.
    model.Reset();
    w.quality->ApplyActorQuality(1, model.root.Get());
  }
  state.SetItemsProcessed(state.iterations() * 20);
  w.quality->set_level(QualityLevels::High);
}
BENCHMARK(BM_ApplyActorQualityOnAModel);

void BM_BaselinePlainModelLoop(benchmark::State& state) {
  World& w = TheWorld();
  static Model model;
  Shader* low = Shader::Find("Ombervale/CharacterLow").Get();
  Shader* combineLow = Shader::Find("Ombervale/CharacterCombineLow").Get();
  Shader* combine = Shader::Find(kHigh[1]).Get();
  Shader* brdf = Shader::Find(kHigh[2]).Get();
  Shader* brdfCombine = Shader::Find(kHigh[3]).Get();
  const QualityManager& q = *w.quality;
  for (auto _ : state) {
    model.Reset();
    for (Material* m : model.mats) {
      Shader* s = m->shader();
      // Of the twenty materials, twelve end on the low shader and eight on the combined low one.
      // The eight that start on a BRDF shader also have their diffuse textures moved to the main
      // slots, read before the shader is switched.
      if (s == brdf) {
        Texture2D* d = m->GetTexture("sam_diffuse");
        m->SetShader(low);
        m->SetMainTexture(d);
      } else if (s == brdfCombine) {
        Texture2D* d = m->GetTexture("sam_diffuse");
        Texture2D* d2 = m->GetTexture("sam_diffuse2");
        m->SetShader(combineLow);
        m->SetMainTexture(d);
        m->SetTexture("_MainTex2", d2);
      } else {
        // Plain character and PBR materials go to the low shader; the combined character goes to
        // the combined low one.
        m->SetShader(s == combine ? combineLow : low);
      }
      // These six light writes apply to each material whichever branch it took, 120 per pass.
      m->SetColor("_Light1Color", q.color1);
      m->SetFloat("_Intensity1", 1.0f);
      m->SetVector("_Light1Direction", q.direction1);
      m->SetColor("_Light2Color", q.color2);
      m->SetFloat("_Intensity2", 2.0f);
      m->SetVector("_Light2Direction", q.direction2);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_BaselinePlainModelLoop);

}  // namespace
