// ci: threaded (posts and input race the frames from other threads)
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/scene/SceneManagement.h"
#include "tests/support/LogCapture.h"

using namespace OvyraEngine;

namespace {

std::vector<std::string>* gTrace = nullptr;

class Probe : public ScriptBehaviour {
 public:
  std::string tag = "p";
  int updates = 0, lates = 0;
  bool paused = false;

 protected:
  void Note(const char* what) {
    if (gTrace) gTrace->push_back(tag + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void LateUpdate() override {
    ++lates;
    Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnApplicationPause(bool p) override {
    paused = p;
    Note(p ? "Pause" : "Resume");
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
    gTrace = &trace;
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
    gTrace = nullptr;
  }
  std::vector<std::string> trace;
};

TEST_F(SceneTest, AwakeInsideAddComponentStartNextFrameThenUpdateOrder) {
  auto go = GameObject::Create("A");
  auto p = go->AddComponent<Probe>();
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  trace.clear();
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Start", "p:Update", "p:LateUpdate"}));
  trace.clear();
  Engine::Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Update", "p:LateUpdate"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : ScriptBehaviour {
    Ref<Probe> made;
    void Update() override {
      if (!made) made = gameObject()->AddComponent<Probe>();
    }
  };
  auto go = GameObject::Create("S");
  auto s = go->AddComponent<Spawner>();
  Engine::Frame(0.1f);
  ASSERT_TRUE(s->made);
  EXPECT_EQ(s->made->updates, 0);
  Engine::Frame(0.1f);
  EXPECT_EQ(s->made->updates, 1);
}

TEST_F(SceneTest, InactiveObjectAwakesOnActivation) {
  auto go = GameObject::Create("Off");
  go->SetActive(false);
  auto p = go->AddComponent<Probe>();
  EXPECT_TRUE(trace.empty());
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 0);
  go->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 1);
}

TEST_F(SceneTest, DisabledBehaviourSkipsHooksButStaysAlive) {
  auto go = GameObject::Create("D");
  auto p = go->AddComponent<Probe>();
  Engine::Frame(0.1f);
  p->SetEnabled(false);
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 1);
  p->SetEnabled(true);
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:OnDisable"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:OnEnable"), 2);
}

// What an Update does to another component counts from that component's turn in the same
// frame: one further on in add order sees the change, one already passed waits for the
// next hook phase.
TEST_F(SceneTest, ChangesMadeByAnEarlierUpdateCountAtEachComponentsTurn) {
  struct Actor : ScriptBehaviour {
    std::function<void()> act;
    void Update() override {
      if (act) std::exchange(act, nullptr)();
    }
  };
  struct Case {
    const char* what;
    bool targetFirst;                                   // target added before the actor
    std::function<void(Probe&, GameObject& holder)> setUp;  // before the frame
    std::function<void(Probe&, GameObject& holder)> act;    // inside the actor's Update
    int updates, lates;                                 // the target's, in that frame
  };
  const Case cases[] = {
      {"disable a later one", false, nullptr, [](Probe& p, GameObject&) { p.SetEnabled(false); }, 0, 0},
      {"enable a later one", false, [](Probe& p, GameObject&) { p.SetEnabled(false); },
       [](Probe& p, GameObject&) { p.SetEnabled(true); }, 1, 1},
      {"enable an earlier one", true, [](Probe& p, GameObject&) { p.SetEnabled(false); },
       [](Probe& p, GameObject&) { p.SetEnabled(true); }, 0, 1},
      {"disable an earlier one", true, nullptr, [](Probe& p, GameObject&) { p.SetEnabled(false); }, 1, 0},
      {"deactivate a later one's parent", false, nullptr, [](Probe&, GameObject& h) { h.SetActive(false); }, 0, 0},
      {"activate a later one's parent", false, [](Probe&, GameObject& h) { h.SetActive(false); },
       [](Probe&, GameObject& h) { h.SetActive(true); }, 1, 1},
      {"move a later one under an inactive object", false, nullptr,
       [](Probe& p, GameObject&) {
         auto off = GameObject::Create("off");
         off->SetActive(false);
         p.transform()->SetParent(off->transform(), false);
       },
       0, 0},
      {"destroy a later one now", false, nullptr, [](Probe& p, GameObject&) { EngineObject::DestroyImmediate(&p); }, 0, 0},
      {"destroy a later one at the frame's end", false, nullptr, [](Probe& p, GameObject&) { EngineObject::Destroy(&p); },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    auto holder = GameObject::Create("holder");
    auto targetGo = GameObject::Create("target");
    targetGo->transform()->SetParent(holder->transform(), false);
    Ref<Probe> target;
    if (c.targetFirst) target = targetGo->AddComponent<Probe>();
    auto actor = GameObject::Create("actor")->AddComponent<Actor>();
    if (!c.targetFirst) target = targetGo->AddComponent<Probe>();
    Engine::Frame(0.1f);  // both started
    if (c.setUp) c.setUp(*target, *holder);
    const int updates = target->updates, lates = target->lates;
    actor->act = [&] { c.act(*target, *holder); };
    Engine::Frame(0.1f);
    EXPECT_EQ(target->updates - updates, c.updates);
    EXPECT_EQ(target->lates - lates, c.lates);
  }
}

TEST_F(SceneTest, DeferredDestroyHappensAtEndOfFrameAndObjectStaysAllocatedWhileHeld) {
  auto go = GameObject::Create("Doomed");
  auto p = go->AddComponent<Probe>();
  Engine::Frame(0.1f);
  EngineObject::Destroy(go.Get());
  EXPECT_TRUE(go->IsAlive());  // not before the frame ends
  EXPECT_EQ(GameObject::Find("Doomed"), go);
  trace.clear();
  Engine::Frame(0.1f);
  EXPECT_FALSE(go->IsAlive());
  EXPECT_FALSE(p->IsAlive());
  EXPECT_FALSE(Alive(go));
  EXPECT_EQ(go->name(), "Doomed");  // still readable: the memory is held by our Ref
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"p:Update", "p:LateUpdate", "p:OnDisable", "p:OnDestroy"}));
  EXPECT_EQ(p->gameObject(), go.Get());
  trace.clear();
  Engine::Frame(0.1f);
  EXPECT_TRUE(trace.empty());
}

TEST_F(SceneTest, DestroyImmediateTakesChildrenAndComponents) {
  auto root = GameObject::Create("Root");
  auto child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  auto cp = child->AddComponent<Probe>();
  cp->tag = "c";
  EngineObject::DestroyImmediate(root.Get());
  EXPECT_FALSE(root->IsAlive());
  EXPECT_FALSE(child->IsAlive());
  EXPECT_FALSE(cp->IsAlive());
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "c:OnDestroy"), 1);
  EXPECT_EQ(Engine::ObjectCount(), 0u);
}

// A world that runs no frame (a loader, a tool) does not keep every object destroyed at
// once: the new objects made after them let them go, whether they went one by one or with
// their parent, while one that a caller holds stays readable and the living keep their order.
TEST_F(SceneTest, ObjectsDestroyedAtOnceAreLetGoWithoutAFrame) {
  for (bool withParent : {false, true}) {
    SCOPED_TRACE(withParent ? "destroyed with their parent" : "destroyed one by one");
    OvyraEngine::ProcessState::ResetAll();
    Ref<GameObject> held;
    for (int round = 0; round < 3; ++round) {
      GameObject::Create("living" + std::to_string(round));
      auto parent = GameObject::Create("parent");
      for (int i = 0; i < 1000; ++i) {
        auto g = GameObject::Create("gone");
        if (!held) held = g;
        if (withParent) {
          g->transform()->SetParent(parent->transform());
        } else {
          EngineObject::DestroyImmediate(g.Get());
        }
      }
      EngineObject::DestroyImmediate(parent.Get());
    }
    GameObject::Create("last");
    EXPECT_FALSE(held->IsAlive());
    EXPECT_EQ(held->name(), "gone");
    EXPECT_EQ(held->RefCount(), 1);  // this test's hold only
    std::vector<std::string> roots;
    for (auto& g : SceneManagement::SceneManager::GetActiveScene().GetRootGameObjects()) roots.push_back(g->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"living0", "living1", "living2", "last"}));
    EXPECT_EQ(Engine::ObjectCount(), 4u);
  }
}

TEST_F(SceneTest, DelayedDestroyFollowsGameTime) {
  auto go = GameObject::Create("Later");
  EngineObject::Destroy(go.Get(), 1.0f);
  Engine::Frame(0.5f);
  EXPECT_TRUE(go->IsAlive());
  Time::SetTimeScale(0);
  Engine::Frame(5.0f);
  EXPECT_TRUE(go->IsAlive());
  Time::SetTimeScale(1);
  Engine::Frame(0.6f);
  EXPECT_FALSE(go->IsAlive());
}

TEST_F(SceneTest, DestroyingAComponentLeavesTheObject) {
  auto go = GameObject::Create("Keep");
  auto p = go->AddComponent<Probe>();
  EngineObject::Destroy(p.Get());
  Engine::Frame(0.1f);
  EXPECT_FALSE(p->IsAlive());
  EXPECT_TRUE(go->IsAlive());
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  // The transform cannot go on its own.
  EngineObject::DestroyImmediate(go->transform());
  EXPECT_TRUE(go->transform()->IsAlive());
}

TEST_F(SceneTest, FindSkipsDestroyedAndInactiveAndFollowsPaths) {
  auto a = GameObject::Create("Same");
  auto b = GameObject::Create("Same");
  EngineObject::DestroyImmediate(a.Get());
  EXPECT_EQ(GameObject::Find("Same"), b);
  b->SetActive(false);
  EXPECT_EQ(GameObject::Find("Same"), nullptr);

  auto ui = GameObject::Create("Canvas");
  auto panel = GameObject::Create("Panel");
  auto ok = GameObject::Create("OK");
  panel->transform()->SetParent(ui->transform());
  ok->transform()->SetParent(panel->transform());
  EXPECT_EQ(GameObject::Find("Canvas/Panel/OK"), ok);
  EXPECT_EQ(GameObject::Find("Panel/OK"), nullptr);  // paths start at a root
  EXPECT_EQ(GameObject::Find("Missing"), nullptr);
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildren) {
  auto root = GameObject::Create("R");
  auto kid = GameObject::Create("K");
  kid->transform()->SetParent(root->transform());
  auto p = kid->AddComponent<Probe>();
  Engine::Frame(0.1f);
  root->SetActive(false);
  EXPECT_TRUE(kid->activeSelf());
  EXPECT_FALSE(kid->activeInHierarchy());
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 1);
  // Moving it out of the inactive parent wakes it.
  kid->transform()->SetParent(nullptr);
  EXPECT_TRUE(kid->activeInHierarchy());
  Engine::Frame(0.1f);
  EXPECT_EQ(p->updates, 2);
}

// A component that could not start (its object went inactive, or it was disabled) starts in
// the frame after whatever lets it run, however many quiet frames passed, and also when the
// change is made by another component's Start in the same start pass.
TEST_F(SceneTest, WaitingComponentsStartOnceTheyMayRun) {
  auto off = GameObject::Create("Off");
  auto late = off->AddComponent<Probe>();
  off->SetActive(false);
  auto idle = GameObject::Create("Idle");
  auto disabled = idle->AddComponent<Probe>();
  disabled->SetEnabled(false);
  struct Enabler : ScriptBehaviour {
    Ref<Probe> target;
    void Start() override { target->SetEnabled(true); }
  };
  auto waker = GameObject::Create("Waker");
  for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(late->updates, 0);
  EXPECT_EQ(disabled->updates, 0);
  off->SetActive(true);
  waker->AddComponent<Enabler>()->target = disabled;
  Engine::Frame(0.1f);  // late starts; the enabler starts and lets the earlier one run
  EXPECT_EQ(late->updates, 1);
  EXPECT_EQ(disabled->updates, 0);
  Engine::Frame(0.1f);
  EXPECT_EQ(disabled->updates, 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:Start"), 2);
}

TEST_F(SceneTest, LayerAndTag) {
  auto go = GameObject::Create("L");
  go->SetLayer(5);
  go->SetLayer(32);  // refused
  EXPECT_EQ(go->layer(), 5);
  EXPECT_TRUE(go->CompareTag("Untagged"));
}

TEST_F(SceneTest, SceneLoadKeepsPersistentRoots) {
  auto keep = GameObject::Create("GameManager");
  EngineObject::DontDestroyOnLoad(keep.Get());
  auto child = GameObject::Create("Sub");
  child->transform()->SetParent(keep->transform());
  auto gone = GameObject::Create("SceneThing");
  SceneManager::LoadScene("Next");
  Engine::Frame(0.1f);
  EXPECT_TRUE(keep->IsAlive());
  EXPECT_TRUE(child->IsAlive());
  EXPECT_TRUE(child->IsPersistent());
  EXPECT_FALSE(gone->IsAlive());
  EXPECT_EQ(SceneManager::activeSceneName(), "Next");
}

TEST_F(SceneTest, QuitAndPauseHooks) {
  auto go = GameObject::Create("Q");
  auto p = go->AddComponent<Probe>();
  Application::SetPaused(true);
  EXPECT_TRUE(p->paused);
  Application::SetPaused(false);
  EXPECT_FALSE(p->paused);
  Application::Quit();
  EXPECT_EQ(Engine::Run(100), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p:Quit"), 1);
}

TEST_F(SceneTest, HookExceptionIsLoggedAndFrameGoesOn) {
  struct Thrower : ScriptBehaviour {
    void Update() override { throw InvalidOperationException("boom"); }
  };
  OvyraTest::LogCapture log;
  auto go = GameObject::Create("T");
  go->AddComponent<Thrower>();
  auto p = go->AddComponent<Probe>();
  Engine::Frame(0.1f);
  const std::vector<std::string> logs = log.Texts(LogType::Exception);
  EXPECT_EQ(p->updates, 1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "InvalidOperationException: boom");
}

TEST_F(SceneTest, InstantiateCopiesTreeAndAwakesCopies) {
  struct Counter : ScriptBehaviour {
    int value = 0;
    Ref<Component> Clone() const override {
      Ref<Counter> c(new Counter());
      c->value = value;
      return c;
    }
  };
  auto tpl = GameObject::Create("Tpl");
  auto kid = GameObject::Create("Kid");
  kid->transform()->SetParent(tpl->transform());
  kid->transform()->SetLocalPosition({1, 2, 3});
  tpl->AddComponent<Counter>()->value = 7;
  auto copy = EngineObject::Instantiate(tpl.Get());
  EXPECT_EQ(copy->name(), "Tpl(Clone)");
  ASSERT_TRUE(copy->GetComponent<Counter>());
  EXPECT_EQ(copy->GetComponent<Counter>()->value, 7);
  Transform* ck = copy->transform()->Find("Kid");
  ASSERT_NE(ck, nullptr);
  EXPECT_EQ(ck->localPosition(), Vector3(1, 2, 3));
  EXPECT_NE(ck, kid->transform());
}

// A transform's mirror follows every way its ground position or parent changes, is not
// carried over to copies, and tells of the transform's destruction.
TEST_F(SceneTest, TransformMirrorFollowsPositionAndParent) {
  auto parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 20});
  auto go = GameObject::Create("Go");
  Transform* t = go->transform();
  t->SetLocalPosition({1, 2, 3});
  TransformMirror m;
  t->SetMirror(&m);
  EXPECT_EQ(m.x, 1);
  EXPECT_EQ(m.z, 3);
  EXPECT_EQ(m.parent, nullptr);
  t->SetPosition({4, 0, 5});
  EXPECT_EQ(m.x, 4);
  EXPECT_EQ(m.z, 5);
  t->Translate({1, 0, 1}, false);
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.z, 6);
  t->SetParent(parent->transform(), true);
  EXPECT_EQ(m.parent, parent->transform());
  EXPECT_EQ(Vector3(m.x, 0, m.z), Vector3(t->localPosition().x, 0, t->localPosition().z));
  // A copy keeps its own position without writing into the original's mirror.
  auto copy = EngineObject::Instantiate(go.Get());
  copy->transform()->SetLocalPosition({-7, 0, -7});
  EXPECT_EQ(m.x, t->localPosition().x);
  t->SetMirror(nullptr);
  t->SetLocalPosition({9, 9, 9});
  EXPECT_NE(m.x, 9);
  t->SetMirror(&m);
  EngineObject::DestroyImmediate(go.Get());
  EXPECT_EQ(m.parent, nullptr);
  // Rect transforms lay themselves out and keep no mirror.
  auto ui = GameObject::Create("Ui");
  ui->AddComponent<RectTransform>();
  TransformMirror r;
  r.parent = parent->transform();
  ui->transform()->SetMirror(&r);
  EXPECT_EQ(r.parent, nullptr);
  ui->transform()->SetLocalPosition({3, 3, 3});
  EXPECT_EQ(r.x, 0);
}

TEST_F(SceneTest, PostedWorkRunsOnTheMainThreadNextFrame) {
  int ran = 0;
  std::thread t([&] { Engine::Post([&] { ++ran; }); });
  t.join();
  EXPECT_EQ(ran, 0);
  Engine::Frame(0.1f);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(Engine::IsMainThread());
}

// Posts race the frames that drain them: each runs once, in posting order, no later than
// the first frame that starts after its post returned.
TEST_F(SceneTest, PostsRacingFramesRunOnceInOrder) {
  constexpr int kPosts = 2000;
  std::vector<int> ran;
  std::atomic<bool> done{false};
  std::thread t([&] {
    for (int i = 0; i < kPosts; ++i) Engine::Post([&ran, i] { ran.push_back(i); });
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) Engine::Frame(0.0f);
  t.join();
  Engine::Frame(0.0f);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) ASSERT_EQ(ran[static_cast<size_t>(i)], i);
}

TEST_F(SceneTest, WorkPostedByPostedWorkWaitsForTheNextFrame) {
  int inner = 0;
  Engine::Post([&] { Engine::Post([&] { ++inner; }); });
  Engine::Frame(0.0f);
  EXPECT_EQ(inner, 0);
  Engine::Frame(0.0f);
  EXPECT_EQ(inner, 1);
  Engine::Frame(0.0f);
  EXPECT_EQ(inner, 1);
}

TEST_F(SceneTest, PostsDroppedByResetDoNotRunLater) {
  int ran = 0;
  Engine::Post([&] { ++ran; });
  Engine::Reset();
  Engine::Frame(0.0f);
  Engine::Post([&] { ++ran; });
  Engine::Frame(0.0f);
  EXPECT_EQ(ran, 1);
}

TEST_F(SceneTest, InputInjectedFromAnotherThreadIsSeenTheNextFrame) {
  std::thread t([] {
    Input::InjectKeyDown(KeyCode::A);
    Input::InjectMousePosition({3, 4, 0});
  });
  t.join();
  Engine::Frame(0.0f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_EQ(Input::mousePosition().x, 3);
  Engine::Frame(0.0f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::mousePosition().y, 4);
  std::thread u([] { Input::InjectKeyUp(KeyCode::A); });
  u.join();
  Engine::Frame(0.0f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST_F(SceneTest, DestroyedComponentsDoNotLeakThroughCycles) {
  // Object and component point at each other; destruction must break that.
  Object* raw;
  {
    auto go = GameObject::Create("Cycle");
    raw = go.Get();
    go->AddComponent<Probe>();
    EngineObject::DestroyImmediate(go.Get());
    Engine::Frame(0.0f);
    EXPECT_EQ(raw->RefCount(), 1);
  }
}

}  // namespace

namespace {
TEST_F(SceneTest, FrameFromInsideAFrameIsRefused) {
  struct Nested : ScriptBehaviour {
    int updates = 0;
    void Update() override {
      ++updates;
      Engine::Frame(0.1f);
    }
  };
  auto n = GameObject::Create("N")->AddComponent<Nested>();
  Engine::Frame(0.1f);
  Engine::Frame(0.1f);
  EXPECT_EQ(n->updates, 2);
  EXPECT_EQ(Time::frameCount(), 2);
}
}  // namespace

namespace {
TEST_F(SceneTest, ComponentQueriesAcrossTheTree) {
  auto root = GameObject::Create("Root");
  auto on = GameObject::Create("On");
  auto off = GameObject::Create("Off");
  on->transform()->SetParent(root->transform());
  off->transform()->SetParent(root->transform());
  off->SetActive(false);
  auto a = on->AddComponent<Probe>();
  auto b = off->AddComponent<Probe>();
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), a);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(off->GetComponentInParent<Probe>(), b);
  EXPECT_EQ(on->GetComponent(ScriptBehaviour::StaticType()), a);
  EXPECT_EQ(on->GetComponent(Transform::StaticType()).Get(), on->transform());
  // Only roots are kept across loads; a component on a destroyed object is refused.
  EngineObject::DontDestroyOnLoad(on.Get());
  EXPECT_FALSE(on->IsPersistent());
  EngineObject::DestroyImmediate(off.Get());
  EXPECT_EQ(off->AttachComponent(new Probe()), nullptr);
}

TEST_F(SceneTest, InstantiateKeepsRectLayoutAndInactiveParts) {
  auto tpl = GameObject::Create("Box");
  auto rt = tpl->AddComponent<RectTransform>();
  rt->SetSizeDelta({30, 40});
  rt->SetPivot({0, 1});
  auto hidden = GameObject::Create("Hidden");
  hidden->transform()->SetParent(tpl->transform());
  hidden->SetActive(false);
  auto parent = GameObject::Create("Parent");
  auto copy = EngineObject::Instantiate(tpl.Get(), parent->transform());
  auto* crt = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(crt, nullptr);
  EXPECT_EQ(crt->sizeDelta(), Vector2(30, 40));
  EXPECT_EQ(crt->pivot(), Vector2(0, 1));
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  Transform* h = copy->transform()->Find("Hidden");
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->gameObject()->activeSelf());
  EXPECT_THROW(EngineObject::Instantiate(static_cast<GameObject*>(nullptr)), ArgumentException);
}
}  // namespace

// Switching an object walks its components as they were when the switch began, in add
// order, and each hook sees what the earlier ones changed: a hook that switches the object
// back stops the walk for the rest, one that destroys a later component leaves that one out.
TEST_F(SceneTest, SwitchingAnObjectWalksItsComponentsAndHonoursWhatHooksChange) {
  struct Hooked : Probe {
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
      Probe::OnEnable();
      if (onEnable) std::exchange(onEnable, nullptr)();
    }
    void OnDisable() override {
      Probe::OnDisable();
      if (onDisable) std::exchange(onDisable, nullptr)();
    }
  };
  auto go = GameObject::Create("Many");
  std::vector<Ref<Hooked>> parts;
  for (int k = 0; k < 10; ++k) {  // more than the walk holds without allocating
    parts.push_back(go->AddComponent<Hooked>());
    parts.back()->tag = std::to_string(k);
  }
  auto count = [&](const std::string& what) { return std::count(trace.begin(), trace.end(), what); };
  trace.clear();
  go->SetActive(false);
  go->SetActive(true);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(count(std::to_string(k) + ":OnDisable"), 1) << k;
    EXPECT_EQ(count(std::to_string(k) + ":OnEnable"), 1) << k;
  }
  EXPECT_EQ(trace.front(), "0:OnDisable");
  EXPECT_EQ(trace.back(), "9:OnEnable");

  // The fourth switches the object off again while it is being switched on.
  go->SetActive(false);
  parts[3]->onEnable = [&] { go->SetActive(false); };
  trace.clear();
  go->SetActive(true);
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(count("4:OnEnable"), 0);
  EXPECT_EQ(count("9:OnEnable"), 0);
  EXPECT_EQ(count("0:OnDisable"), 1);
  EXPECT_EQ(count("3:OnDisable"), 1);

  // The second destroys the eighth while the object is switched off.
  go->SetActive(true);
  parts[1]->onDisable = [&] { EngineObject::DestroyImmediate(parts[7].Get()); };
  trace.clear();
  go->SetActive(false);
  EXPECT_FALSE(parts[7]->IsAlive());
  EXPECT_EQ(count("7:OnDestroy"), 1);
  EXPECT_EQ(count("8:OnDisable"), 1);
  Engine::Frame(0.1f);
  go->SetActive(true);
  EXPECT_EQ(count("7:OnEnable"), 0);
  EXPECT_EQ(count("9:OnEnable"), 1);

  // Under an inactive parent the own flag changes and no hook runs until the parent wakes.
  auto parent = GameObject::Create("P");
  go->transform()->SetParent(parent->transform());
  parent->SetActive(false);
  go->SetActive(false);
  trace.clear();
  go->SetActive(true);
  EXPECT_TRUE(trace.empty());
  parent->SetActive(true);
  EXPECT_EQ(count("0:OnEnable"), 1);
  EXPECT_TRUE(go->activeInHierarchy());
}

// A hook that destroys a later component of the object being switched, one nobody else
// holds: the walk finds it gone (not freed under it) and the frame's end lets it go.
TEST_F(SceneTest, AComponentDestroyedByAnEarlierHookOfTheSameSwitchIsPassedOver) {
  struct Killer : Probe {
    Component* victim = nullptr;
    void OnDisable() override {
      Probe::OnDisable();
      if (victim) EngineObject::DestroyImmediate(std::exchange(victim, nullptr));
    }
  };
  auto go = GameObject::Create("Switch");
  auto killer = go->AddComponent<Killer>();
  killer->tag = "k";
  Probe* victim = go->AddComponent<Probe>().Get();  // held only by the object and the world
  victim->tag = "v";
  killer->victim = victim;
  trace.clear();
  go->SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"k:OnDisable", "v:OnDisable", "v:OnDestroy"}));
  Engine::Frame(0.1f);
  EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
  go->SetActive(true);
  EXPECT_EQ(trace.back(), "k:OnEnable");
}
