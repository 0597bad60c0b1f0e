// The focus hole's throttle, easing and reopening; the radar's fan mesh; the pass-through's
// listener order without adding listeners.
#include "tests/fx/portrait_fixture.h"

#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "fx/PresentationWidgets.h"
#include "ui/EventTriggerListener.h"

using namespace portrait_fixture;

namespace {

// Adds no state of its own; each test builds its widget on a fresh object and moves time on with
// the portrait fixture's Frame.
class Widgets : public PortraitFixture {};

TEST_F(Widgets, FocusIsThrottledEasesAndReopensByItself) {
  Ref<GameObject> go = GameObject::Create("mask");
  go->AddComponent<RectTransform>();
  // The Image must be there before ImageFocus, which takes it as its target and gives it its own
  // material as soon as it is added.
  go->AddComponent<Image>();
  auto focus = go->AddComponent<ImageFocus>();
  ASSERT_TRUE(focus->material);
  EXPECT_EQ(focus->target->material.Get(), focus->material.Get());
  EXPECT_EQ(focus->material->shader()->fullName(), "Ombervale/UIFocusMask");
  EXPECT_FLOAT_EQ(focus->material->GetFloat("_Silder"), 2000);
  // The throttle measures from lastSetTime, which is 0 while no focus is held. A call during the
  // first second would look like one made too soon after another and be ignored.
  for (int i = 0; i < 20; ++i) Frame();  // past the first second of the clock

  focus->FocusMask(Vector2(100, 50), 300);
  EXPECT_FLOAT_EQ(focus->diameter, 300);
  // The blur radius is half the diameter: 300 gives 150.
  EXPECT_FLOAT_EQ(focus->material->GetFloat("_BlurRadius"), 150);
  EXPECT_EQ(focus->center, Vector2(100, 50));
  EXPECT_EQ(focus->material->GetVector("_Center"), Vector4(100, 50, 0, 0));
  Frame();
  // A second call within a second is ignored.
  focus->FocusMask(Vector2(7, 7), 50);
  EXPECT_FLOAT_EQ(focus->diameter, 300);
  EXPECT_EQ(focus->center, Vector2(100, 50));
  // The shown size eases toward the target.
  const float early = focus->current;
  EXPECT_LT(early, 2000);
  EXPECT_GT(early, 300);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_LT(focus->current, early);
  EXPECT_FLOAT_EQ(focus->material->GetFloat("_Silder"), focus->current);
  // One second after the focus the hole opens again without a call.
  for (int i = 0; i < 6; ++i) Frame();
  // Twelve frames have passed since the focus, enough for the one-second hold to run out. The
  // diameter returns to 2000, and lastSetTime returns to 0 so that the next FocusMask is accepted.
  EXPECT_FLOAT_EQ(focus->diameter, 2000);
  EXPECT_FLOAT_EQ(focus->lastSetTime, 0);
  for (int i = 0; i < 40; ++i) Frame();
  // The easing closes in on its target without a fixed end, so after forty frames the size is
  // compared within 1 and not for equality.
  EXPECT_NEAR(focus->current, 2000, 1);
  focus->FocusMask(Vector2(1, 1), 80);
  EXPECT_FLOAT_EQ(focus->diameter, 80);
  // Opening the hole is not throttled: it works directly after the FocusMask above, where a second
  // FocusMask would be ignored.
  focus->DisFocusMask();
  EXPECT_FLOAT_EQ(focus->diameter, 2000);
}

TEST_F(Widgets, RadarDrawsAClosedFanAndNothingUnderTwoPoints) {
  Ref<GameObject> go = GameObject::Create("radar");
  go->AddComponent<RectTransform>();
  auto radar = go->AddComponent<ImageRadar>();
  radar->color = Color(1, 0.5f, 0, 1);
  // Vertex 0 is the centre and the points follow from 1. Each point makes a triangle with the
  // next, and the last wraps round to 1: three points give (0,1,2), (0,2,3), (0,3,1). Two points
  // still give two triangles, the second with the opposite winding.
  struct Case {
    std::vector<Vector3> points;
    std::vector<int> triangles;
  } cases[] = {
      {{}, {}},
      {{{1, 0, 0}}, {}},
      {{{1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 1}},
      {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0, 1, 2, 0, 2, 3, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    radar->SetShowData(c.points, Vector3(0, 0, 5));
    const int before = radar->rebuildCount();
    Frame();
    // New data causes one rebuild at the next frame, even when the result is an empty mesh; this
    // also clears what the previous case drew.
    EXPECT_EQ(radar->rebuildCount(), before + 1);
    const VertexHelper& mesh = radar->mesh();
    EXPECT_EQ(mesh.indices, c.triangles);
    if (c.triangles.empty()) {
      EXPECT_EQ(mesh.currentVertCount(), 0);
      continue;
    }
    ASSERT_EQ(mesh.currentVertCount(), static_cast<int>(c.points.size()) + 1);
    EXPECT_EQ(mesh.positions[0], Vector3(0, 0, 5));
    for (size_t i = 0; i < c.points.size(); ++i) EXPECT_EQ(mesh.positions[i + 1], c.points[i]);
    for (int i = 0; i < mesh.currentVertCount(); ++i) {
      EXPECT_EQ(mesh.uv0[i], Vector2(0, 1));
      EXPECT_EQ(mesh.colors[i].r, 255);
      // The colour's 0.5 becomes 0.5 * 255 = 127.5, which is rounded up to 128.
      EXPECT_EQ(mesh.colors[i].g, 128);
      EXPECT_EQ(mesh.colors[i].b, 0);
    }
  }
  // Not rebuilt while nothing changed.
  const int settled = radar->rebuildCount();
  Frame();
  EXPECT_EQ(radar->rebuildCount(), settled);
}

// A click selects its object before its callbacks run; pointer down and up do not. The
// record is made for the current event system.
TEST_F(Widgets, PassThroughReachesTheFirstListenerInOrderAndAddsNone) {
  UGUIPassEvent* pass = GameObject::Create("pass")->AddComponent<UGUIPassEvent>().Get();
  EventSystem* system = GameObject::Create("EventSystem")->AddComponent<EventSystem>().Get();
  ASSERT_EQ(EventSystem::current(), system);
  // Click comes before up and up before down, whatever order the listeners were added in, and only
  // the first one found runs. A Drag listener is not looked for, so that target behaves like one
  // with no listeners.
  struct Case {
    std::vector<EventTriggerType> listeners;
    const char* called;  // the one listener that runs, or ""
  } cases[] = {
      {{EventTriggerType::PointerDown, EventTriggerType::PointerClick}, "click selected"},
      {{EventTriggerType::PointerDown, EventTriggerType::PointerUp}, "up"},
      {{EventTriggerType::PointerDown}, "down"},
      {{EventTriggerType::Drag}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Ref<GameObject> target = GameObject::Create("target");
    std::vector<std::string> ran;
    for (EventTriggerType t : c.listeners) {
      const char* name = t == EventTriggerType::PointerClick ? "click"
                         : t == EventTriggerType::PointerUp  ? "up"
                         : t == EventTriggerType::PointerDown ? "down"
                                                              : "other";
      // The name is captured by value because it is local to this loop, while target and the list
      // of calls last until the pass below has run.
      EventTriggerListener::Get(target.Get(), t)->AddEventListener([&, name](const Ref<Object>& data) {
        auto* pointer = dynamic_cast<PointerEventData*>(data.Get());
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->eventSystem.Get(), system);
        // The selection is read while the callback runs, so "selected" in the text proves that the
        // object was selected before the call and not after it.
        ran.push_back(std::string(name) + (system->currentSelectedGameObject() == target.Get() ? " selected" : ""));
      });
    }
    system->SetSelectedGameObject(nullptr);
    // Counted after the listeners are in place, so a difference afterwards could come only from
    // the pass itself adding a component.
    const size_t components = target->components().size();
    pass->OnPointerClickRayTargetButton(Vector3(1, 2, 3), target.Get());
    EXPECT_EQ(ran, *c.called ? std::vector<std::string>{c.called} : std::vector<std::string>{});
    const bool clicked = std::string(c.called) == "click selected";
    EXPECT_EQ(system->currentSelectedGameObject(), clicked ? target.Get() : nullptr);
    EXPECT_EQ(target->components().size(), components);
  }
  EXPECT_THROW(pass->OnPointerClickRayTargetButton(Vector3(), nullptr), NullReferenceException);
  pass->IgnoreComponent = "Button";
  EXPECT_EQ(pass->IgnoreComponent, "Button");
}

}  // namespace
