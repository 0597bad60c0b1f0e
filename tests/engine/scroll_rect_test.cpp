// The scroll view: the content's offset within its scrollable range (0 to 1 per axis), the
// viewport that bounds it, and the coasting after a drag with and without inertia.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"

namespace scroll_rect_test {

using namespace OvyraEngine;

class ScrollView : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    view = GameObject::Create("View");
    static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get())->SetSizeDelta(Vector2(400, 300));
    scroll = view->AddComponent<ScrollRect>();
    Ref<GameObject> c = GameObject::Create("Content");
    content = static_cast<RectTransform*>(c->AddComponent<RectTransform>().Get());
    content->SetAnchorMin(Vector2(0, 1));
    content->SetAnchorMax(Vector2(0, 1));
    content->SetPivot(Vector2(0, 1));
    content->SetSizeDelta(Vector2(1000, 900));
    c->transform()->SetParent(view->transform(), false);
    scroll->content = Ref<RectTransform>(content);
  }
  void TearDown() override { Engine::Reset(); }

  Ref<GameObject> view;
  Ref<ScrollRect> scroll;
  RectTransform* content = nullptr;
};

TEST_F(ScrollView, NormalisedPositionsReadAndMoveTheContent) {
  EXPECT_EQ(scroll->normalizedPosition(), Vector2(0, 1));  // top left: the start
  EXPECT_EQ(scroll->contentSize(), Vector2(1000, 900));
  struct Case {
    Vector2 set;
    Vector2 anchored;
  } cases[] = {
      {{0, 1}, {0, 0}},        // start
      {{1, 0}, {-600, 600}},   // the far corner: 1000 - 400 left, 900 - 300 up
      {{0.5f, 0.5f}, {-300, 300}},
  };
  for (const Case& c : cases) {
    scroll->SetNormalizedPosition(c.set);
    EXPECT_NEAR(content->anchoredPosition().x, c.anchored.x, 1e-3) << c.set.x;
    EXPECT_NEAR(content->anchoredPosition().y, c.anchored.y, 1e-3) << c.set.y;
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.set.x, 1e-5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.set.y, 1e-5);
  }
  // A viewport narrower than the view bounds the scrolling instead.
  Ref<GameObject> vp = GameObject::Create("Viewport");
  auto* vpr = static_cast<RectTransform*>(vp->AddComponent<RectTransform>().Get());
  vpr->SetSizeDelta(Vector2(200, 300));
  scroll->viewport = Ref<RectTransform>(vpr);
  EXPECT_EQ(scroll->viewportRect().size(), Vector2(200, 300));
  // Content no larger than its view reads 0 or 1 and sets to its start.
  content->SetSizeDelta(Vector2(100, 100));
  content->SetAnchoredPosition(Vector2(0, 0));
  scroll->viewport.Reset();
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
}

TEST_F(ScrollView, TheContentCoastsAfterADragOnlyWithInertia) {
  for (bool inertia : {true, false}) {
    SCOPED_TRACE(inertia);
    scroll->inertia = inertia;
    content->SetAnchoredPosition(Vector2(0, 0));
    Engine::Frame(0.02f);
    PointerEventData e;
    e.position = Vector2(0, 0);
    scroll->OnBeginDrag(&e);
    for (int k = 1; k <= 3; ++k) {
      e.position = Vector2(0, 10.0f * static_cast<float>(k));
      scroll->OnDrag(&e);
      Engine::Frame(0.02f);
    }
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 30);
    EXPECT_NEAR(scroll->velocity.y, 500, 1e-2);  // 10 per 0.02 s
    scroll->OnEndDrag(&e);
    float last = content->anchoredPosition().y;
    Engine::Frame(0.02f);
    if (!inertia) {
      EXPECT_FLOAT_EQ(content->anchoredPosition().y, last);
      EXPECT_EQ(scroll->velocity, Vector2(0, 0));
      continue;
    }
    // Each frame moves less than the one before, and the content comes to rest.
    float step = content->anchoredPosition().y - last;
    EXPECT_GT(step, 0);
    EXPECT_LT(step, 10);
    for (int k = 0; k < 400 && scroll->velocity.y != 0; ++k) {
      last = content->anchoredPosition().y;
      Engine::Frame(0.02f);
      const float now = content->anchoredPosition().y - last;
      EXPECT_LE(now, step + 1e-4f);
      step = now;
    }
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_EQ(scroll->velocity.x, 0);  // never moved sideways
  }
}

}  // namespace scroll_rect_test
