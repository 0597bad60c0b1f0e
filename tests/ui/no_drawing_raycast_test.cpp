// The invisible hit area.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "ui/NoDrawingRayCast.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

TEST(NoDrawingRayCast, TakesPointerHitsInsideItsRect) {
  Debug::SetEcho(false);
  Engine::Reset();
  Ref<EventSystem> events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  Ref<GameObject> canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  Ref<GameObject> area = GameObject::Create("area");
  auto* rt = static_cast<RectTransform*>(area->AddComponent<RectTransform>().Get());
  area->transform()->SetParent(canvas->transform(), false);
  rt->SetSizeDelta({100, 100});
  Ref<NoDrawingRayCast> hit = area->AddComponent<NoDrawingRayCast>();

  // The area is 100 x 100, so 10,10 lies inside it and 300,300 far outside. The last case repeats
  // the inside point with raycastTarget off, which shows that the flag alone can take the area out
  // of the hit test.
  struct Case {
    Vector2 at;
    bool target;
    size_t hits;
  };
  const Case cases[] = {{{10, 10}, true, 1}, {{300, 300}, true, 0}, {{10, 10}, false, 0}};
  for (const auto& c : cases) {
    hit->raycastTarget = c.target;
    PointerEventData d;
    d.position = c.at;
    std::vector<RaycastResult> hits;
    events->RaycastAll(d, hits);
    // A fatal check, because the line below reads hits[0] and must not run on an empty vector.
    ASSERT_EQ(hits.size(), c.hits);
    if (c.hits) {
      EXPECT_EQ(hits[0].gameObject.Get(), area.Get());
    }
  }
  Engine::Reset();
}

}  // namespace
