// The scripts' UI services through the class table: pointer listeners, child searches, rect
// sizes, corner visibility and conversions through the UI camera, and the screen fade.
#include <gtest/gtest.h>

#include "bindings/GameBindings.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElements.h"
#include "engine_bindings/BindOvyra.h"
#include "net/LogicManager.h"
#include "script_bridge/BindKit.h"
#include "tests/script_api/api_fixture.h"
#include "ui/EventTriggerListener.h"
#include "ui/FadeComponent.h"
#include "ui/UIWidgets.h"

namespace ui_api_test {

using namespace OvyraExtend;
using namespace OvyraEngine;
using E = Export2Lua;

// Tests the UI services along two routes: direct C++ calls, and scripts that go through the
// registered class tables, where argument checks and results count too. SetUp registers Export2Lua
// and the engine bindings on the state made by the base fixture, so that base has to run first.
// Objects for a script are handed over as Lua globals. The tests that need screen coordinates use
// a derived fixture, which adds a camera and a world-space canvas.
class UiApi : public api_fixture::ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    Engine::Reset();
    RegisterExport2Lua(L);
    for (auto bind : Korvalith::BindDll::GetBindList()) bind(L);
  }
  void TearDown() override {
    Engine::Reset();
    ApiState::TearDown();
  }
  static Ref<GameObject> Child(GameObject* parent, const char* name, bool active = true) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->SetActive(active);
    return go;
  }
  // Inside the fixture and its tests this name hides the engine's Rect type, so the sprite test
  // has to write OvyraEngine::Rect.
  static RectTransform* Rect(GameObject* go, Vector2 size, Vector2 pivot, Vector2 pos = {}) {
    auto* rt = static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get());
    rt->SetSizeDelta(size);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // The push and the set cancel out, so the Lua stack is left as it was.
  void SetGlobal(const char* name, Object* o) {
    Korvalith::KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
};

// Click goes before up, and up before down, whatever the order of adding; the first kind with a
// listener is the only one fired. Since the numbers are joined in one string, down and click both
// firing would read "24", not "4".
TEST_F(UiApi, TheFirstListenerOfClickUpDownGetsAFreshEvent) {
  Ref<GameObject> es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  struct Case {
    std::vector<EventTriggerType> kinds;
    const char* fired;
  };
  const Case cases[] = {
      {{EventTriggerType::PointerDown, EventTriggerType::PointerClick}, "4"},
      {{EventTriggerType::PointerDown, EventTriggerType::PointerUp}, "3"},
      {{EventTriggerType::PointerDown}, "2"},
      {{EventTriggerType::PointerEnter}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Ref<GameObject> go = GameObject::Create("button");
    std::string fired;
    for (EventTriggerType k : c.kinds)
      EventTriggerListener::Get(go.Get(), k)->AddEventListener([&fired, k](const Ref<Object>& data) {
        fired += std::to_string(static_cast<int>(k));
        EXPECT_TRUE(dynamic_cast<PointerEventData*>(data.Get()));
      });
    // Counted after the listeners are attached, so that a listener created by the tap itself would
    // show as one more component.
    const size_t components = go->components().size();
    E::OnPointerClickRayTargetButton(Vector3(), go.Get());
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(go->components().size(), components);  // nothing added
    if (std::string(c.fired) == "4") {
      EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), go.Get());
    }
  }
}

TEST_F(UiApi, SearchesIncludeInactiveObjectsAndPreferTheDirectChild) {
  Ref<GameObject> root = GameObject::Create("root");
  Ref<GameObject> a = Child(root.Get(), "a", false);
  // The Ref to b is dropped at once; the tree keeps b alive, and the checks below reach it as
  // child 0 of a.
  Ref<GameObject> deep = Child(Child(a.Get(), "b").Get(), "x");
  Ref<GameObject> direct = Child(root.Get(), "x");
  EXPECT_EQ(E::FindIncludeInactive(root.Get(), "b"), a->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(E::FindIncludeInactive(root.Get(), "x"), deep.Get());  // depth-first, the inactive branch first
  // This search counts the starting object itself as a match.
  EXPECT_EQ(E::FindIncludeInactive(root.Get(), "root"), root.Get());
  EXPECT_EQ(E::FindIncludeInactive(root.Get(), "nothing"), nullptr);
  EXPECT_EQ(E::DeepFindChild(root.Get(), "x"), direct.Get());
  // b is no direct child of root, so the path only matches when it is tried again from a.
  EXPECT_EQ(E::DeepFindChild(root.Get(), "b/x"), deep.Get());  // found under a child
  EXPECT_EQ(E::DeepFindChild(root.Get(), "a/b"), a->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(E::DeepFindChild(root.Get(), "nothing"), nullptr);
}

TEST_F(UiApi, RectSizesFromTheLocalCorners) {
  struct Case {
    Vector2 size, pivot;
    float width, height;
  };
  const Case cases[] = {
      {{100, 40}, {0.5f, 0.5f}, 100, 40},
      {{100, 40}, {0, 1}, 100, 40},
      {{100, 40}, {-0.5f, 0.5f}, 200, 40},  // the left edge 50 right of the pivot: 150 + 50
      {{100, 40}, {1.5f, -1}, 100, 120},    // both edges on one side: -50 + 150, 80 + 40
  };
  // The result is the high edge plus the distance of the low edge from the pivot. With the pivot
  // inside, that is the rect's own size: 50 + 50 = 100. It grows beyond the size once the low edge
  // lies past the pivot.
  for (const Case& c : cases) {
    Ref<GameObject> go = GameObject::Create("r");
    Rect(go.Get(), c.size, c.pivot);
    EXPECT_FLOAT_EQ(E::GetRectTransformWidth(go.Get()), c.width) << c.pivot.x;
    EXPECT_FLOAT_EQ(E::GetRectTransformHeight(go.Get()), c.height) << c.pivot.y;
  }
  // Through the class table: a plain object is the script's error.
  Ref<GameObject> plain = GameObject::Create("plain");
  SetGlobal("plain", plain.Get());
  // The extra parentheses cut pcall's results down to the first, so the error message doesn't
  // reach Eval.
  EXPECT_EQ(Eval("return (pcall(Export2Lua.GetRectTransformWidth, plain))"), "false");
  Ref<GameObject> r = GameObject::Create("r");
  RectTransform* rt = Rect(r.Get(), {10, 10}, {0.5f, 0.5f});
  SetGlobal("rt", rt);
  Run("Export2Lua.SetPosByRectTranform(rt, 3, -4)");
  EXPECT_EQ(rt->anchoredPosition(), Vector2(3, -4));
}

// A world-space canvas seen by an orthographic UI camera looking along +z.
class UiCameraApi : public UiApi {
 protected:
  // Builds the view that the conversions depend on. Screen facts come first, because the camera's
  // size is computed from the screen height.
  void SetUp() override {
    UiApi::SetUp();
    Screen::SetFacts(ScreenFacts{});
    Ref<GameObject> cam = GameObject::Create("UICamera");
    camera = cam->AddComponent<Camera>().Get();
    camera->orthographic = true;
    // The orthographic size is half the visible height, so the view is Screen::height() units high
    // and one world unit covers one pixel.
    camera->orthographicSize = Screen::height() / 2.f;
    // Ten units back along z, so that the canvas at z 0 lies in front of the camera.
    cam->transform()->SetPosition(Vector3(0, 0, -10));
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    Rect(canvas.Get(), {0, 0}, {0.5f, 0.5f});
  }
  // Borrowed: the Ref to its object ends with SetUp, so the pointer is good only until the engine
  // is reset in TearDown.
  Camera* camera = nullptr;
  Ref<GameObject> canvas;
};

// The view spans -50 to 50 on both axes. An 80 wide item at 30 reaches from -10 to 70, so its
// bottom-left corner is inside; at -30 it reaches from -70 to 10 and its top-right corner is. A
// 200 wide item runs from -100 to 100: it crosses the view, yet neither tested corner is inside.
TEST_F(UiCameraApi, AChildIsVisibleByItsBottomLeftOrTopRightCorner) {
  Ref<GameObject> parent = Child(canvas.Get(), "view");
  Rect(parent.Get(), {100, 100}, {0.5f, 0.5f});
  struct Case {
    const char* what;
    Vector2 size, pos;
    bool visible;
  };
  const Case cases[] = {
      {"inside", {20, 20}, {0, 0}, true},
      {"bottom-left inside, top-right out", {80, 80}, {30, 30}, true},
      {"top-right inside only", {80, 80}, {-30, -30}, true},
      {"both corners out, overlapping in the middle", {200, 20}, {0, 0}, false},
      {"far away", {20, 20}, {300, 0}, false},
  };
  for (const Case& c : cases) {
    Ref<GameObject> child = Child(parent.Get(), "item");
    Rect(child.Get(), c.size, {0.5f, 0.5f}, c.pos);
    EXPECT_EQ(E::ChildIsVisibleForRectTransform(parent.Get(), child.Get()), c.visible) << c.what;
  }
}

TEST_F(UiCameraApi, ConversionsGoThroughTheUiCamera) {
  const Vector3 world(12, -7, 0);
  const Vector3 screen = E::UiWorldToScreen(world);
  EXPECT_EQ(screen, camera->WorldToScreenPoint(world));
  // The whole screen point goes back, z included, since z carries the distance from the camera.
  const Vector3 back = E::UiScreenToWorld(screen);
  EXPECT_NEAR(back.x, world.x, 1e-3f);
  EXPECT_NEAR(back.y, world.y, 1e-3f);

  Ref<GameObject> panel = Child(canvas.Get(), "panel");
  RectTransform* rt = Rect(panel.Get(), {100, 60}, {0, 1}, {20, 30});
  // Local points count from the pivot, here the top-left corner at (20, 30), so (12, -7) becomes
  // about (-8, -37).
  const Vector2 local = E::UIScrenPointToLocalPointInRectangle(rt, Vector2(screen.x, screen.y));
  EXPECT_NEAR(local.x, world.x - rt->position().x, 1e-3f);
  EXPECT_NEAR(local.y, world.y - rt->position().y, 1e-3f);

  // The top-left corner on screen, as two numbers.
  SetGlobal("rt", rt);
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  // World corners run bottom-left, top-left, top-right, bottom-right, so index 1 is the wanted
  // one.
  const Vector3 want = camera->WorldToScreenPoint(corners[1]);
  // Both results go into globals, because Eval reads one value at a time.
  Run("x, y = GlobalExport.GetLeftTopPos(rt)");
  EXPECT_NEAR(std::stof(Eval("return x")), want.x, 1e-3f);
  EXPECT_NEAR(std::stof(Eval("return y")), want.y, 1e-3f);
  // Anything but a rect transform is the script's argument error.
  SetGlobal("plain", GameObject::Create("plain").Get());
  EXPECT_EQ(Eval("return (pcall(GlobalExport.GetLeftTopPos, plain))"), "false");
  EXPECT_EQ(Eval("return (pcall(GlobalExport.GetLeftTopPos, 5))"), "false");
}

TEST_F(UiApi, ScriptFadesWithAndWithoutACallback) {
  Run("done = 0");
  Run("Export2Lua.FadeIn(0, function() done = done + 1 end)");
  FadeComponent* fade = FadeComponent::instance();
  ASSERT_NE(fade, nullptr);
  // The count rises within the call itself, before any frame has run; the callback is only checked
  // after one.
  EXPECT_EQ(fade->FadeInCount(), 1);
  Engine::Frame(0.1f);
  EXPECT_EQ(Eval("return done"), "1");
  // Leaving the callback out and passing nil are both accepted, and each call adds a level: 1 + 2
  // = 3.
  Run("Export2Lua.FadeIn(0) Export2Lua.FadeIn(0, nil)");
  EXPECT_EQ(fade->FadeInCount(), 3);
  // Only the fade-out that closes the last fade-in calls back.
  Run("Export2Lua.FadeOut(0, function() done = done + 10 end) Export2Lua.FadeOut(0)");
  Run("Export2Lua.FadeOut(0, function() done = done + 100 end)");
  EXPECT_EQ(fade->FadeInCount(), 0);
  Engine::Frame(0.1f);
  // 1 from the first fade-in plus 100 from the closing fade-out. The 10 is missing, because its
  // fade-out only took the count from 3 to 2.
  EXPECT_EQ(Eval("return done"), "101");
  // A failing callback is logged and the fade carries on.
  Run("Export2Lua.FadeIn(0, function() error('boom') end)");
  Engine::Frame(0.1f);
  EXPECT_TRUE(log.Contains("boom"));
  // The error must not stop the state change: the screen ends up covered, as after a callback that
  // succeeds.
  EXPECT_EQ(fade->GetState(), FadeComponent::State::Covered);
}

TEST_F(UiApi, ASpriteArrayPlaysOneCycleASecond) {
  Ref<GameObject> go = GameObject::Create("ani");
  go->AddComponent<RectTransform>();
  Image* image = go->AddComponent<Image>().Get();
  UISpriteAnimation* anim = go->AddComponent<UISpriteAnimation>().Get();
  auto sprites = MakeRef<List<Ref<Sprite>>>();
  for (int i = 0; i < 8; ++i)
    sprites->items.push_back(
        MakeRef<Sprite>("s" + std::to_string(i), nullptr, OvyraEngine::Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f)));
  SetGlobal("ani", anim);
  SetGlobal("sprites", sprites.Get());
  Run("Export2Lua.SetAniSpriteArray(ani, sprites)");
  // The rate is set to the number of sprites, which makes one cycle last one second whatever the
  // length.
  EXPECT_FLOAT_EQ(anim->FPS, 8);
  ASSERT_EQ(anim->frameCount(), 8);
  Engine::Frame(0.01f);
  anim->Play();
  // Eight steps of an eighth of a second (and a little) go round once.
  for (int i = 1; i <= 8; ++i) {
    // A step lasts 0.125 s, so each frame passes exactly one; the surplus of 0.001 s adds up to
    // 0.008 s over the cycle, too little for an extra step. The eighth step wraps to frame 0.
    Engine::Frame(0.126f);
    EXPECT_EQ(anim->curFrame(), i % 8) << i;
  }
  EXPECT_EQ(image->sprite->name(), "s0");
  // Nothing to animate: nothing happens. No list: no frames. Anything but a sprite list
  // fails the object-type check before the member runs.
  Run("Export2Lua.SetAniSpriteArray(nil, sprites)");
  // A nil animation leaves this one untouched, while a nil list below empties it.
  EXPECT_EQ(anim->frameCount(), 8);
  Run("Export2Lua.SetAniSpriteArray(ani, nil)");
  EXPECT_EQ(anim->frameCount(), 0);
  // Both results are stored, since the message is needed too; the match then drops whatever stands
  // before the argument text.
  Run("ok5, e5 = pcall(Export2Lua.SetAniSpriteArray, ani, 5)");
  EXPECT_EQ(Eval("return tostring(ok5) .. ' ' .. tostring(e5):match('arg 2 is not type of [^\\n]*')"),
            "false arg 2 is not type of List<Sprite>");
}

}  // namespace ui_api_test
