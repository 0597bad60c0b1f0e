// Which graphics a screen point hits, over one fixed canvas: anchors and pivots, a scaled
// parent, a plain transform between rect transforms, a chain deeper than the translation
// shortcut, nested canvases, and the objects that take no hits. The hits are listed per
// root canvas: raw images first, then texts, then hit areas, each in tree order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

using namespace OvyraEngine;

namespace {

// A hit area of a game class that names no type of its own.
struct Area : RaycastGraphic {};

class UIHits : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = GameObject::Create("Canvas");
    Ref<RectTransform> cr = canvas->AddComponent<RectTransform>();
    cr->SetSizeDelta(Vector2(1280, 720));
    cr->SetPosition(Vector3(640, 360, 0));
    canvas->AddComponent<Canvas>();

    // Covers [40, 1240) x [40, 680).
    panel = Node("Panel", canvas.Get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    panel->AddComponent<RawImage>();
    // Both at the panel's lower left, covering [50, 150) x [60, 110).
    Node("Area", panel.Get(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50})->AddComponent<Area>();
    Ref<GameObject> button = Node("Button", panel.Get(), {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    button->AddComponent<Text>();
    Stretch("Label", button.Get())->AddComponent<Text>()->raycastTarget = false;
    Stretch("Sprite", button.Get())->AddComponent<Image>();  // sprite images take no hits
    Ref<GameObject> hidden = Stretch("Hidden", panel.Get());
    hidden->AddComponent<RawImage>();
    Stretch("HiddenChild", hidden.Get())->AddComponent<RawImage>();
    hidden->SetActive(false);
    disabled = Stretch("Disabled", panel.Get())->AddComponent<RawImage>();
    disabled->SetEnabled(false);
    Ref<GameObject> gone = Stretch("Gone", panel.Get());
    gone->AddComponent<RawImage>();
    EngineObject::DestroyImmediate(gone.Get());
    // Scaled twice around (940, 360): its child at (100, 0) lands at (1140, 360).
    Ref<GameObject> scaled = Node("Scaled", panel.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {100, 100});
    scaled->transform()->SetLocalScale(Vector3(2, 2, 1));
    Node("Arm", scaled.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {40, 40})->AddComponent<RawImage>();
    // A plain transform at (340, 460): no rectangle of its own, its child's from zero.
    Ref<GameObject> plain = GameObject::Create("Plain");
    plain->transform()->SetParent(panel->transform(), false);
    plain->transform()->SetLocalPosition(Vector3(-300, 100, 0));
    plain->AddComponent<RawImage>();
    Node("Leaf", plain.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60})->AddComponent<RawImage>();
    // A world-space canvas over the panel with a screen-space canvas inside it.
    world = Stretch("World", panel.Get());
    world->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    world->AddComponent<RawImage>();
    Stretch("InWorld", world.Get())->AddComponent<RawImage>();
    inner = Node("Inner", world.Get(), {0, 0}, {0, 0}, {0, 0}, {1100, 500}, {100, 100});
    inner->AddComponent<Canvas>();
    inner->AddComponent<RawImage>();
    // Eighteen links from (140, 110), one pixel right each: the last one's centre is (157, 110).
    Ref<GameObject> link = Node("Link", panel.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-500, -250}, {10, 10});
    for (int i = 0; i < 17; ++i)
      link = Node(i == 16 ? "Deep" : "Link", link.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {10, 10});
    link->AddComponent<RawImage>();

    // A second root canvas, covering [540, 740) x [310, 410), and an inactive one over all.
    overlay = GameObject::Create("Overlay");
    Ref<RectTransform> orr = overlay->AddComponent<RectTransform>();
    orr->SetSizeDelta(Vector2(200, 100));
    orr->SetPosition(Vector3(640, 360, 0));
    overlay->AddComponent<Canvas>();
    Stretch("Top", overlay.Get())->AddComponent<RawImage>();
    Ref<GameObject> off = GameObject::Create("Off");
    off->AddComponent<RectTransform>()->SetSizeDelta(Vector2(5000, 5000));
    off->AddComponent<Canvas>();
    off->AddComponent<RawImage>();
    off->SetActive(false);
  }
  void TearDown() override { Engine::Reset(); }

  static Ref<GameObject> Node(const char* name, GameObject* parent, Vector2 amin, Vector2 amax, Vector2 pivot,
                              Vector2 at, Vector2 size) {
    Ref<GameObject> g = GameObject::Create(name);
    Ref<RectTransform> r = g->AddComponent<RectTransform>();
    r->SetParent(parent->transform(), false);
    r->SetAnchorMin(amin);
    r->SetAnchorMax(amax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(at);
    r->SetSizeDelta(size);
    return g;
  }
  static Ref<GameObject> Stretch(const char* name, GameObject* parent) {
    return Node(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  }
  static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
  }
  std::vector<std::string> At(Vector2 p) {
    PointerEventData d;
    d.position = p;
    std::vector<RaycastResult> hits{RaycastResult{panel}};  // emptied first
    events->RaycastAll(d, hits);
    return Names(hits);
  }
  struct Case {
    Vector2 at;
    std::vector<std::string> hits;
  };
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(At(c.at), c.hits) << "at " << c.at.x << ", " << c.at.y;
  }

  Ref<EventSystem> events;
  Ref<GameObject> canvas, panel, world, inner, overlay;
  Ref<RawImage> disabled;
};

TEST_F(UIHits, PointsOverTheFixedCanvas) {
  using V = std::vector<std::string>;
  Check({
      {{60, 70}, V{"Panel", "Button", "Area"}},
      {{50, 60}, V{"Panel", "Button", "Area"}},  // the lower edges are inside
      {{150, 85}, V{"Panel"}},                   // the upper edges are not
      {{20, 20}, V{}},
      {{1140, 360}, V{"Panel", "Arm"}},
      {{1040, 360}, V{"Panel"}},
      {{340, 460}, V{"Panel", "Leaf"}},
      {{1150, 600}, V{"Panel", "Inner"}},
      {{160, 110}, V{"Panel", "Deep"}},
      {{150, 110}, V{"Panel"}},
      {{640, 360}, V{"Panel", "Top"}},
      {{1250, 700}, V{}},
  });
}

TEST_F(UIHits, ChangesShowInTheNextCast) {
  using V = std::vector<std::string>;
  // The panel shrinks to [100, 1180) x [100, 620): what is anchored to its corners moves.
  static_cast<RectTransform*>(panel->transform())->SetSizeDelta(Vector2(-200, -200));
  disabled->SetEnabled(true);
  overlay->SetActive(false);
  Check({
      {{60, 70}, V{}},
      {{120, 130}, V{"Panel", "Disabled", "Button", "Area"}},
      {{1140, 360}, V{"Panel", "Disabled", "Arm"}},
      {{640, 360}, V{"Panel", "Disabled"}},
      {{1150, 600}, V{"Panel", "Disabled"}},
      {{1250, 650}, V{"Inner"}},
  });
  // Moved by its anchored position, by a new parent, and turned off as a hit target.
  GameObject* deep = panel->transform()->Find("Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Link/Deep")->gameObject();
  static_cast<RectTransform*>(deep->transform())->SetAnchoredPosition(Vector2(400, 0));
  // Under the scaled parent at its lower left, (840, 260); its rectangle is not scaled.
  inner->transform()->SetParent(panel->transform()->Find("Scaled"), false);
  static_cast<RectTransform*>(inner->transform())->SetAnchoredPosition(Vector2(0, 0));
  disabled->raycastTarget = false;
  Check({
      {{560, 110}, V{"Panel", "Deep"}},
      {{160, 110}, V{"Panel"}},
      {{850, 270}, V{"Panel", "Inner"}},
      {{950, 270}, V{"Panel"}},
      {{1250, 650}, V{}},
  });
}

TEST_F(UIHits, OneCanvasCastTakesTheNearestCanvasOfEachGraphic) {
  using V = std::vector<std::string>;
  PointerEventData d;
  d.position = Vector2(1150, 600);
  std::vector<RaycastResult> hits;
  EventSystem::RaycastCanvas(world.Get(), d, hits);
  EXPECT_EQ(Names(hits), V{"Inner"});
  EventSystem::RaycastCanvas(inner.Get(), d, hits);  // adds to what is there
  EXPECT_EQ(Names(hits), (V{"Inner", "Inner"}));
  hits.clear();
  d.position = Vector2(340, 460);
  EventSystem::RaycastCanvas(panel->transform()->Find("Plain")->gameObject(), d, hits);
  EXPECT_EQ(Names(hits), V{"Leaf"});
  hits.clear();
  world->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  EXPECT_EQ(At(Vector2(1150, 600)), (V{"Panel", "World", "InWorld", "Inner"}));
}

TEST_F(UIHits, ACanvasGroupThatDoesNotBlockLetsHitsThroughItsSubtree) {
  using V = std::vector<std::string>;
  GameObject* button = panel->transform()->Find("Button")->gameObject();
  Ref<CanvasGroup> group = button->AddComponent<CanvasGroup>();
  Check({{{60, 70}, V{"Panel", "Button", "Area"}}});  // blocks by default
  group->blocksRaycasts = false;
  Check({{{60, 70}, V{"Panel", "Area"}}});
  group->SetEnabled(false);
  Check({{{60, 70}, V{"Panel", "Button", "Area"}}});
  // A group above the canvas a cast starts from counts too.
  group->SetEnabled(true);
  group->blocksRaycasts = true;
  Ref<CanvasGroup> above = panel->AddComponent<CanvasGroup>();
  above->blocksRaycasts = false;
  Check({{{60, 70}, V{}}});
  PointerEventData d;
  d.position = Vector2(340, 460);
  std::vector<RaycastResult> hits;
  EventSystem::RaycastCanvas(panel->transform()->Find("Plain")->gameObject(), d, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(UIHits, ACanvasGroupKeepsItsAlphaInRangeAndSwitchesOffTheButtonsBelow) {
  struct Case {
    float set, alpha;
  } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {std::nanf(""), 0}};
  Ref<CanvasGroup> group = panel->AddComponent<CanvasGroup>();
  for (const Case& c : cases) {
    group->SetAlpha(c.set);
    EXPECT_EQ(group->alpha(), c.alpha) << c.set;
  }
  GameObject* label = panel->transform()->Find("Button/Label")->gameObject();
  Ref<Button> button = label->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->Click();
  group->interactable = false;
  button->Click();
  group->SetEnabled(false);
  button->Click();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
