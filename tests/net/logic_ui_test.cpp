// The UI roots of the logic manager: lookups that follow their objects, and the layers made
// once while the back layer exists.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UIElements.h"
#include "net/LogicManager.h"
#include "tests/support/WorldSwap.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Counts the float tips' layout reads.
struct TipWorld : EmptyLogicWorld {
  void InitFloatTipInfo(GameObject*) override { ++initCalls; }
  int initCalls = 0;
};

// LogicManager caches the objects it looks up in static fields, so the fixture clears these around
// each test as well as the engine. It begins with a bare canvas and no back layer; tests add the
// layers through Child when they need them.
class UIRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Forget();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
  }
  void TearDown() override {
    Forget();
    Engine::Reset();
  }
  // Without this a test would start with entries cached by the test before instead of looking the
  // objects up anew.
  static void Forget() {
    LogicManager::_canvas = LogicManager::_backLayer = LogicManager::_topLayer = nullptr;
    LogicManager::_uiCamera = nullptr;
    LogicManager::_sceneImage = nullptr;
    LogicManager::_panelFloat = LogicManager::_headTitle = LogicManager::_talkPanel = nullptr;
    LogicManager::_hideTrans = LogicManager::_textTrans = LogicManager::_imageTrans = LogicManager::_effectTrans =
        LogicManager::_hideTalkPanelTrans = nullptr;
  }
  Ref<GameObject> Child(const char* name) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    return go;
  }
  // Gives "name/layer" per child in sibling order, for example "Texts/5", so one comparison checks
  // names, order and layers.
  static std::vector<std::string> ChildNames(GameObject* go) {
    std::vector<std::string> names;
    for (Transform* c : go->transform()->children()) names.push_back(c->name() + "/" + std::to_string(c->gameObject()->layer()));
    return names;
  }

  Ref<GameObject> canvas;
  TipWorld world;
  // Declared after world, which it refers to: it is built once world exists and destroyed before
  // it.
  OvyraTest::WorldSwap swap{world};
  int& initCalls = world.initCalls;
};

TEST_F(UIRoots, HeadTitleWaitsForTheBackLayerAndIsMadeOnce) {
  EXPECT_EQ(LogicManager::HeadTitleTextsTrans(), nullptr);
  EXPECT_EQ(LogicManager::HeadTitle(), nullptr);
  EXPECT_TRUE(canvas->transform()->children().empty());
  // Asked again after a failure: the earlier attempt must not have left a half-made layer behind.
  EXPECT_EQ(LogicManager::HeadTitleTextsTrans(), nullptr);

  Ref<GameObject> back = Child("BackLayer");
  GameObject* head = LogicManager::HeadTitle();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->transform()->parent(), back->transform());
  EXPECT_EQ(ChildNames(head), (std::vector<std::string>{"Images/5", "Texts/5", "Effects/5", "Hide/0"}));
  EXPECT_EQ(LogicManager::HeadTitleTextsTrans()->name(), "Texts");
  EXPECT_TRUE(LogicManager::HeadTitleHideTrans()->gameObject()->GetComponent<Canvas>());
  auto* r = dynamic_cast<RectTransform*>(LogicManager::HeadTitleImagesTrans());
  ASSERT_TRUE(r);
  // Anchors from (0, 0) to (1, 1) stretch the child over its whole parent, so it follows a change
  // of size.
  EXPECT_EQ(r->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(r->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(LogicManager::HeadTitle(), head);
  EXPECT_EQ(back->transform()->children().size(), 1u);
}

TEST_F(UIRoots, FloatAndTalkLayers) {
  EXPECT_EQ(LogicManager::PanelFloat(), nullptr);
  EXPECT_EQ(LogicManager::TalkPanel(), nullptr);
  EXPECT_EQ(initCalls, 0);
  Child("BackLayer");
  GameObject* panel = LogicManager::PanelFloat();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->layer(), 5);
  EXPECT_TRUE(panel->GetComponent<Canvas>());
  EXPECT_EQ(LogicManager::PanelFloat(), panel);
  // The count rises with the creation of the panel, not with each access.
  EXPECT_EQ(initCalls, 1);
  ASSERT_TRUE(LogicManager::TalkPanel());
  EXPECT_EQ(LogicManager::HideTalkPanel()->name(), "Hide");
  EXPECT_EQ(LogicManager::HideTalkPanel()->gameObject()->layer(), 0);
}

TEST_F(UIRoots, LookupsFollowTheirObjects) {
  EXPECT_EQ(LogicManager::Canvas(), canvas.Get());
  EXPECT_EQ(LogicManager::TopLayer(), nullptr);
  Ref<GameObject> top = Child("TopLayer");
  // The null result above was not kept: once the object exists, the next call finds it.
  EXPECT_EQ(LogicManager::TopLayer(), top.Get());
  Ref<GameObject> ui = GameObject::Create("UICamera");
  Ref<Camera> cam = ui->AddComponent<Camera>();
  EXPECT_EQ(LogicManager::UiCamera(), cam.Get());
  // A destroyed canvas is looked up again.
  EngineObject::DestroyImmediate(canvas.Get());
  EXPECT_EQ(LogicManager::Canvas(), nullptr);
  // The top layer is a child of the canvas and dies with it, so its cached entry must not be
  // returned any more either.
  EXPECT_EQ(LogicManager::TopLayer(), nullptr);
  canvas = GameObject::Create("Canvas");
  EXPECT_EQ(LogicManager::Canvas(), canvas.Get());
}

TEST_F(UIRoots, SceneImageIsNoRaycastTargetAndComesBackAfterRemoval) {
  LogicManager::RemoveSceneImg();  // none yet: nothing happens
  Child("BackLayer");
  RawImage* img = LogicManager::SceneImg();
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_EQ(LogicManager::SceneImg(), img);
  LogicManager::RemoveSceneImg();
  LogicManager::RemoveSceneImg();
  RawImage* again = LogicManager::SceneImg();
  ASSERT_TRUE(again);
  // A single component proves that removal took the old image away before the new one was added;
  // the second removal had nothing left to do.
  EXPECT_EQ(LogicManager::BackLayer()->GetComponents<RawImage>().size(), 1u);
}

}  // namespace

namespace {

// Adds what a hit test needs: an event system, a canvas component and an initialized LogicManager.
// The canvas is 800 x 600 and centred on (400, 300), so it covers the points from (0, 0) to (800,
// 600).
class ScreenHits : public UIRoots {
 protected:
  void SetUp() override {
    UIRoots::SetUp();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas->AddComponent<Canvas>();
    auto* r = static_cast<RectTransform*>(canvas->transform());
    r->SetSizeDelta(Vector2(800, 600));
    r->SetPosition(Vector3(400, 300, 0));
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    lm->Initialize();
  }
  void TearDown() override {
    // Uninitialize runs first because UIRoots::TearDown resets the engine the manager lives in.
    lm->Uninitialize();
    UIRoots::TearDown();
  }
  // A raw image of 100 x 50 pixels centred on the point.
  Ref<RawImage> Image(const char* name, Vector2 centre) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(canvas->transform(), false);
    Ref<RectTransform> r = go->AddComponent<RectTransform>();
    r->SetSizeDelta(Vector2(100, 50));
    r->SetPosition(Vector3(centre.x, centre.y, 0));
    return go->AddComponent<RawImage>();
  }
  Ref<LogicManager> lm;
};

TEST_F(ScreenHits, PointsOverTargetsThatTakeHits) {
  // A covers x 50 to 150 and y 75 to 125, B covers x 70 to 170 and y 85 to 135. Point (110, 105)
  // lies in both, (60, 80) in A alone.
  Ref<RawImage> a = Image("A", Vector2(100, 100));
  Ref<RawImage> b = Image("B", Vector2(120, 110));
  EXPECT_FALSE(LogicManager::IsScreenPositionOverUI(Vector2(500, 500)));
  EXPECT_TRUE(LogicManager::uiRaycastResultCache.empty());
  const auto& hits = LogicManager::GetScreenPositionOverUIObjects(Vector2(110, 105));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(&hits, &LogicManager::uiRaycastResultCache);  // the one shared list
  EXPECT_TRUE(LogicManager::IsScreenPositionOverUI(Vector2(60, 80)));
  // hits refers to the shared list, so this query has replaced its contents: two entries before,
  // one now.
  EXPECT_EQ(LogicManager::uiRaycastResultCache.size(), 1u);
  // No raycast target, disabled, inactive: no hit.
  a->raycastTarget = false;
  // A stays out as no raycast target from here on, so the checks below depend on B alone, one
  // reason at a time.
  b->SetEnabled(false);
  EXPECT_FALSE(LogicManager::IsScreenPositionOverUI(Vector2(110, 105)));
  b->SetEnabled(true);
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(LogicManager::IsScreenPositionOverUI(Vector2(110, 105)));
  // Under a world-space canvas: no hit either.
  b->gameObject()->SetActive(true);
  // B is active and enabled again, so the render mode alone accounts for the miss.
  canvas->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  EXPECT_FALSE(LogicManager::IsScreenPositionOverUI(Vector2(110, 105)));
}

}  // namespace
