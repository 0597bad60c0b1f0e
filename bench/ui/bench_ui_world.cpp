// The UI over the world: head titles and bubbles of 200 actors in one late frame, 500 live
// float tips, a number redrawn every frame, word art over a line and the start-up fill of
// the UI pools, each beside a plain loop doing the same arithmetic and writes.
#include "bench/support/AllocationCount.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/MonsterData.h"
#include "bench/support/GoalRatio.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"
#include "framework/DataManager.h"
#include "net/LogicManager.h"
#include "tests/ui/glyph_quads.h"
#include "ui/NumText.h"
#include "ui/PanelFloatTip.h"
#include "ui/TextMeshEffects.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Each benchmark builds its own Stage as its first local, so what it declares after it is
// destroyed before the teardown here. The lambdas and the data provider hold the address of this
// object, so a Stage must not be copied or moved.
struct Stage {
  MonsterDataProvider rows;
  // Both cameras are borrowed: the constructor's own Refs are gone when it returns, so the
  // pointers rely on the engine keeping the objects until Engine::Reset.
  Camera* main = nullptr;
  Camera* ui = nullptr;
  std::map<std::string, Ref<Sprite>> sheet;  // the digits and icons, made on first use
  Stage() {
    Debug::SetEcho(false);
    ResetUIPools();
    Engine::Reset();
    ActorMgr::ResetAll();
    // Every asset request is answered at once, inside the call, with a null list, so no loading is
    // left pending while a benchmark is timed.
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    MonsterInfo plain;
    plain.Id = 1;
    plain.ModelId = 0;
    rows.AddMonsterInfo(plain);
    // This global points into the Stage itself, which is why the destructor has to clear it before
    // rows goes away.
    DataManager::monsterDataProvider = &rows;
    Ref<GameObject> m = GameObject::Create("Main Camera");
    m->SetTag("MainCamera");
    m->transform()->SetPosition(Vector3(0, 10, -20));
    main = m->AddComponent<Camera>().Get();
    Ref<GameObject> u = GameObject::Create("UICamera");
    ui = u->AddComponent<Camera>().Get();
    ui->orthographic = true;
    NumText::getSprite = [this](const std::string&, const std::string& name) -> Ref<Sprite> {
      // The reference goes to the map's own slot, so filling it stores the sprite: the first
      // request for "0_7" makes it, later ones pay only the map lookup.
      auto& s = sheet[name];
      if (!s) s = MakeRef<Sprite>(name, nullptr, Rect(0, 0, 10, 16), Vector2());
      return s;
    };
    // This is a copy of the function just set, so it fills the same sheet and has to be cleared on
    // its own in the destructor.
    PanelFloatTip::getSprite = NumText::getSprite;
    PanelFloatTip::InitFloatTipInfo();
  }
  ~Stage() {
    // Managers, pools and actors are emptied before the engine that holds their objects is reset.
    // The provider and the sprite functions are cleared last, so they still work during those
    // steps, yet are gone before rows and sheet are destroyed.
    CameraRelatedMgr::Instance().Clear();
    ResetUIPools();
    ActorMgr::ResetAll();
    Engine::Reset();
    DataManager::monsterDataProvider = nullptr;
    NumText::getSprite = nullptr;
    PanelFloatTip::getSprite = nullptr;
  }
};

// Lays indices out in rows of 20, with x from -10 to 9 and rows two units apart in z. The division
// is on integers, so 45 gives column 5 and row 2, which is (-5, 1, 4).
Vector3 Spot(uint32_t i) { return Vector3(static_cast<float>(i % 20) - 10, 1, static_cast<float>(i / 20) * 2); }

// 200 monsters near a local player, each with a title and a repeating bubble.
void BM_TitlesAndBubbles200(benchmark::State& state) {
  Stage stage;
  // Set before the actor with the same id 1 is created just below. The monsters start at id 100,
  // so none of them can take the local player's id.
  ActorMgr::localPlayerId = 1;
  ActorMgr::CreateActor(ActorType::ePlayer, 0, 1, 1, 0, 0, 0)->SetPosition(Vector3(0, 1, 0));
  std::vector<CustomActor*> actors;
  for (uint32_t i = 0; i < 200; ++i) {
    CustomActor* a = ActorMgr::CreateActor(ActorType::eMonster, 0, 100 + i, 1, 0, 0, 0);
    a->SetPosition(Spot(i));
    // The timed loop dereferences GetTalkController(false) without a check, so it relies on this
    // call having given the actor its bubble.
    a->Say("hello", 2, 1, 0, 0);
    actors.push_back(a);
  }
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load();
    for (CustomActor* a : actors) {
      a->headTitleComp->onUpdate();
      a->GetTalkController(false)->onUpdate();
    }
    allocs += g_allocs.load() - before;
  }
  // The total is divided by the number of iterations, so 400 allocations over 100 frames are
  // reported as 4.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitlesAndBubbles200)->Unit(benchmark::kMicrosecond);

// The same work per actor by hand: distance test, two projections, floor, transform write,
// for the title and for the bubble.
void BM_BaselineTitlesAndBubbles200(benchmark::State& state) {
  Stage stage;
  std::vector<Ref<GameObject>> gos;
  std::vector<Vector3> spots;
  // Two objects per actor: the title of actor i is at i * 2 and its bubble at i * 2 + 1, so actor
  // 199 ends at index 399.
  for (uint32_t i = 0; i < 400; ++i) gos.push_back(GameObject::Create("x"));
  for (uint32_t i = 0; i < 200; ++i) spots.push_back(Spot(i));
  const Vector3 local(0, 1, 0), offset(0, 2, 0);
  for (auto _ : state) {
    for (uint32_t i = 0; i < 200; ++i) {
      for (int k = 0; k < 2; ++k) {
        const Vector3 p = spots[i];
        // Only the title (k = 0) is tested; the bubble is always placed. 900 is a distance of 30
        // squared, and the farthest spot, (-10, 1, 18), gives 100 + 324 = 424, so the distance
        // test costs its arithmetic but rejects nobody.
        if (k == 0 && ((p - local).sqrMagnitude() > 900 || stage.main->WorldToViewportPoint(p).z <= 0)) continue;
        Vector3 s = stage.main->WorldToScreenPoint(p + offset);
        Vector3 u = stage.ui->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
        Transform* t = gos[i * 2 + k]->transform();
        t->SetPosition(u);
        // Read after the world position is written, because the floor applies to the local
        // position that results from it. z is kept as it is.
        Vector3 l = t->localPosition();
        t->SetLocalPosition(Vector3(std::floor(l.x), std::floor(l.y), l.z));
      }
    }
  }
}
BENCHMARK(BM_BaselineTitlesAndBubbles200)->Unit(benchmark::kMicrosecond);

// 500 live tips stepped once each, then restarted so that none ends.
void BM_FloatTipUpdate500(benchmark::State& state) {
  Stage stage;
  std::vector<Ref<PanelFloatTip>> tips;
  for (int i = 0; i < 500; ++i)
    tips.push_back(PanelFloatTip::Show(FloatTipType::eNum, Spot(static_cast<uint32_t>(i)), Vector3(0, 1, 0), i,
                                       NumTextType::eYellow));
  // The clock is driven by hand, so it starts from the time the first tip recorded. Measured from
  // zero instead, the tips' elapsed time would be wrong.
  const float begin = tips[0]->mFloatCtx.beginTime;
  float t = begin;
  for (auto _ : state) {
    t += 0.001f;
    if (t > begin + 1) t = begin;
    // The tips are stepped through the manager and not through the vector, which only holds
    // references to them.
    CameraRelatedMgr::Instance().onUpdate(t);
  }
}
BENCHMARK(BM_FloatTipUpdate500)->Unit(benchmark::kMicrosecond);

void BM_BaselineFloatTipUpdate500(benchmark::State& state) {
  Stage stage;
  std::vector<Ref<GameObject>> gos;
  std::vector<Vector3> starts;
  for (uint32_t i = 0; i < 500; ++i) {
    gos.push_back(GameObject::Create("x"));
    starts.push_back(Spot(i));
  }
  const Vector3 dir(0, 1, 0);
  float t = 0;
  for (auto _ : state) {
    t += 0.001f;
    if (t > 1) t = 0;
    // Walks from 499 down to 0. The decrement sits in the test, so the unsigned index stops after
    // 0 without being used in a wrapped state.
    for (size_t i = gos.size(); i-- > 0;) {
      // A quarter sine wave over one second: at t = 0.5 the factor is about 0.707, so the tip has
      // risen about 1.41 of its 2 units.
      const float f = std::sin(t * 1.57079633f);
      Vector3 cur = starts[i] + dir * (f * 2);
      Vector3 s = stage.main->WorldToScreenPoint(cur);
      Vector3 u = stage.ui->ScreenToWorldPoint(Vector3(s.x, s.y, 1));
      Transform* tr = gos[i]->transform();
      tr->SetPosition(u);
      Vector3 l = tr->localPosition();
      // Written back unchanged: the position stays the same, but the read and the write are both
      // part of the measured cost.
      tr->SetLocalPosition(l);
    }
  }
}
BENCHMARK(BM_BaselineFloatTipUpdate500)->Unit(benchmark::kMicrosecond);

// One show (init and content) and its end, beside a bare take and put of the pool.
void BM_FloatTipShow(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    Ref<PanelFloatTip> tip = PanelFloatTip::Show(FloatTipType::eNum, Vector3(0, 1, 5), Vector3(0, 1, 0), 12345,
                                                 NumTextType::eYellow);
    // Ends the tip within the same iteration; otherwise live tips would pile up and later
    // iterations would run in a different state from the first.
    tip->onDestroy();
  }
}
BENCHMARK(BM_FloatTipShow)->Unit(benchmark::kMicrosecond);

void BM_BaselinePoolTake(benchmark::State& state) {
  Stage stage;
  auto& pool = PanelFloatTipPool::noIcon().pool;
  for (auto _ : state) {
    Ref<PanelFloatTip> tip = pool.Get();
    // Each take is matched by a put, so this loop never has more than one tip out of the pool.
    pool.Put(tip);
  }
}
BENCHMARK(BM_BaselinePoolTake)->Unit(benchmark::kMicrosecond);

// A number whose value changes every frame, beside writing the same sprites by hand.
void BM_NumTextChanging(benchmark::State& state) {
  Stage stage;
  Ref<GameObject> parent = GameObject::Create("p");
  Ref<NumText> n = NumTextPool::Get();
  n->init(NumTextType::eRed, parent->transform(), Vector2());
  // Incremented before use, so the first number drawn is 100001. It has six digits, as many as the
  // baseline has images.
  int64_t v = 100000;
  long allocs = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n->setNumber(++v));
    const long before = g_allocs.load();
    // Both calls are inside the timed loop, but only this one is inside the allocation count, so
    // the counter shows what redrawing an equal value costs.
    n->setNumber(v);  // unchanged
    allocs += g_allocs.load() - before;
  }
  state.counters["allocs_unchanged"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NumTextChanging)->Unit(benchmark::kMicrosecond);

void BM_BaselineDigitSprites(benchmark::State& state) {
  Stage stage;
  std::vector<Ref<Image>> imgs;
  std::vector<Ref<RectTransform>> rts;
  Ref<GameObject> parent = GameObject::Create("p");
  for (int i = 0; i < 6; ++i) {
    Ref<GameObject> g = GameObject::Create("d");
    rts.push_back(g->AddComponent<RectTransform>());
    imgs.push_back(g->AddComponent<Image>());
  }
  // Built once, so the loop makes no name strings; the index is the digit itself.
  static const std::string names[] = {"0_0", "0_1", "0_2", "0_3", "0_4", "0_5", "0_6", "0_7", "0_8", "0_9"};
  int64_t v = 100000;
  for (auto _ : state) {
    uint64_t m = static_cast<uint64_t>(++v);
    int x = 0;
    // Digits come off the low end: 100001 puts its last 1 in image 5, then four zeros, and the
    // leading 1 in image 0.
    for (int i = 5; i >= 0; --i, m /= 10) {
      // Goes through the function Stage installed, so each digit also pays for a lookup in the
      // sheet.
      imgs[static_cast<size_t>(i)]->sprite = NumText::getSprite(NumText::kSpriteBundle, names[m % 10]);
      imgs[static_cast<size_t>(i)]->color = Color::white();
      rts[static_cast<size_t>(i)]->SetAnchoredPosition(Vector2(static_cast<float>(x), 0));
      rts[static_cast<size_t>(i)]->SetSizeDelta(Vector2(10, 16));
      x += 10;
    }
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_BaselineDigitSprites)->Unit(benchmark::kMicrosecond);

// A line of 20 characters (one quad each) under word art with X = Y = the argument.
struct WordArtLine {
  Ref<GameObject> label = GameObject::Create("bench word art");
  WordArt* art = nullptr;
  // The mesh is supplied directly, one quad for each of the 20 characters in the text below, so no
  // text layout is involved.
  VertexHelper line = glyph_quads::Quads(20);
  explicit WordArtLine(int samples) {
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>()->text = "twenty letters here!";
    art = label->AddComponent<WordArt>().Get();
    art->SetHalfSampleCountX(samples);
    art->SetHalfSampleCountY(samples);
  }
  // Runs before the Stage is torn down, since the line is declared after it. art belongs to the
  // label and is not valid past this point.
  ~WordArtLine() { EngineObject::DestroyImmediate(label.Get()); }
};

void BM_WordArt20(benchmark::State& state) {
  Stage stage;
  WordArtLine w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // ModifyMesh changes the mesh it is given, so each iteration starts from a fresh copy; reusing
    // one would feed the effect its own output. The baseline pays for the same copy.
    VertexHelper vh = w.line;
    w.art->ModifyMesh(vh);
    benchmark::DoNotOptimize(vh.currentVertCount());
  }
}
BENCHMARK(BM_WordArt20)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same stream copied out to the same vertex count, each copy moved, and written back.
void BM_BaselineVertexCopy20(benchmark::State& state) {
  Stage stage;
  WordArtLine w(static_cast<int>(state.range(0)));
  const int X = w.art->halfSampleCountX(), Y = w.art->halfSampleCountY();
  // Every offset from -X to X against every one from -Y to Y, the undisplaced original included: 1
  // sample gives 3 * 3 = 9, 10 samples give 21 * 21 = 441. The counts are read back from the
  // component, so they follow what it really uses.
  const size_t copies = static_cast<size_t>((2 * X + 1) * (2 * Y + 1));
  std::vector<UIVertex> verts;
  for (auto _ : state) {
    VertexHelper vh = w.line;
    vh.GetUIVertexStream(verts);
    const size_t n = verts.size();
    verts.resize(n * copies);
    // Starts at 1 because block 0 already holds the original vertices. Access is by index, after
    // the resize, which may have moved the storage.
    for (size_t c = 1; c < copies; ++c)
      for (size_t k = 0; k < n; ++k) {
        UIVertex v = verts[k];
        v.position.x += 1;
        v.position.y -= 1;
        verts[c * n + k] = v;
      }
    // The stream already contains the original, so without this the line would be in the mesh
    // twice.
    vh.Clear();
    vh.AddUIVertexTriangleStream(verts);
    benchmark::DoNotOptimize(vh.currentVertCount());
  }
}
BENCHMARK(BM_BaselineVertexCopy20)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// The sample's three UI templates, which the pools copy under the back layer's roots.
struct TemplateStage : Stage {
  std::map<std::string, Ref<Template>> templates;
  // Stage's constructor runs before this member is initialized, so its Engine::Reset cannot remove
  // the canvas.
  Ref<GameObject> canvas = GameObject::Create("Canvas");
  TemplateStage() {
    RegisterUITemplateComponents();
    RegisterUIWidgetTemplateComponents();
    for (auto [name, file] : {std::pair{"HeadTitleComp", "head_title_comp.json"},
                              std::pair{"TalkComponent", "talk_component.json"},
                              std::pair{"PanelFloatTip", "panel_float_tip.json"}}) {
      std::ifstream in(std::string(OVYRA_SOURCE_DIR) + "/samples/bundles/src/" + file);
      std::stringstream text;
      text << in.rdbuf();
      templates[name] = Template::Parse(name, text.str());
      // A file that cannot be opened leaves the text empty. Stopping here keeps a run from timing
      // pools that have nothing to copy.
      if (!templates[name]) std::abort();
    }
    canvas->AddComponent<RectTransform>();
    GameObject::Create("BackLayer")->transform()->SetParent(canvas->transform(), false);
    PooledUIObject::getPrefabObject = [this](const std::string&, const std::string& name) -> Ref<GameObject> {
      // Looks up with find, so an unknown name gives null and adds no empty entry; a known one
      // gives a new copy on every call.
      auto it = templates.find(name);
      return it == templates.end() ? nullptr : it->second->Instantiate();
    };
  }
  // Runs before the members are destroyed and before Stage's destructor, so the function never
  // sees a dead template map.
  ~TemplateStage() { PooledUIObject::getPrefabObject = nullptr; }
};

// The start-up fill of 60 titles, 10 bubbles and 60 + 15 tips with their copies, beside
// copying the same templates under the same roots in a loop.
void BM_PreloadPools(benchmark::State& state) {
  TemplateStage stage;
  for (auto _ : state) {
    HeadTitleControllerPool::instance().set_minReserveCount(60);
    TalkControllerPool::instance().set_minReserveCount(10);
    PanelFloatTipPool::noIcon().set_minReserveCount(60);
    PanelFloatTipPool::withIcon().set_minReserveCount(15);
    state.PauseTiming();
    // Setting the reserve count has to fill the pool at once, or this benchmark would time
    // nothing; the title pool is checked as proof, outside the timing.
    if (HeadTitleControllerPool::instance().pool.Count() != 60) std::abort();
    // Empties the pools so that the next iteration fills them from nothing again. The frame after
    // it lets the engine finish its pending work off the clock.
    ResetUIPools();
    Engine::Frame(0.016f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreloadPools)->Unit(benchmark::kMicrosecond);

void BM_BaselinePreloadObjects(benchmark::State& state) {
  TemplateStage stage;
  std::vector<Ref<GameObject>> made;
  // 60 + 10 + 75 copies, the 75 being both tip pools together (60 + 15). With the room reserved,
  // and kept by clear(), the vector does not grow while timed.
  made.reserve(145);
  Transform* roots[] = {LogicManager::HeadTitle()->transform(), LogicManager::TalkPanel()->transform(),
                        LogicManager::PanelFloat()->transform()};
  auto copy = [&](const char* name, Transform* parent, int n) {
    // The name must be one of the three loaded: operator[] would insert a null template for any
    // other, and the next call dereferences it.
    const Ref<Template>& t = stage.templates[name];
    for (int i = 0; i < n; ++i) {
      Ref<GameObject> o = t->Instantiate();
      o->transform()->SetParent(parent, false);
      o->transform()->SetLocalPosition(Vector3());
      o->transform()->SetLocalScale(Vector3::one());
      made.push_back(std::move(o));
    }
  };
  for (auto _ : state) {
    copy("HeadTitleComp", roots[0], 60);
    copy("TalkComponent", roots[1], 10);
    copy("PanelFloatTip", roots[2], 75);
    state.PauseTiming();
    // The objects are destroyed and the references dropped while the clock is paused, so only the
    // copying is measured and the roots do not fill up from one iteration to the next.
    for (auto& o : made) EngineObject::Destroy(o.Get());
    made.clear();
    Engine::Frame(0.016f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BaselinePreloadObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

// Pairs are matched by registered name, and an Arg is part of it, as in BM_WordArt20/10, so a
// renamed benchmark or changed Arg must be changed here too. BM_FloatTipShow and
// BM_BaselinePoolTake are in no pair and are only reported.
OVYRA_BENCHMARK_MAIN_WITH_GOALS(
    {"BM_TitlesAndBubbles200", "BM_BaselineTitlesAndBubbles200", 1.5, 300},
    {"BM_FloatTipUpdate500", "BM_BaselineFloatTipUpdate500", 1.5, 500},
    {"BM_NumTextChanging", "BM_BaselineDigitSprites", 1.5},
    {"BM_WordArt20/1", "BM_BaselineVertexCopy20/1", 2.0},
    {"BM_WordArt20/10", "BM_BaselineVertexCopy20/10", 2.0},
    {"BM_PreloadPools", "BM_BaselinePreloadObjects", 1.3, 50000})
