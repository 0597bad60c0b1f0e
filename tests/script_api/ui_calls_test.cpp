// The script API's UI functions, called from the sample scenario script
// (samples/scripts/Game/tests/UiCalls.lua) over the sample world: the ray target's listener,
// the searches, the rect rules, the sprite frames, the direction guide and a covering fade.
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/core/Boxed.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElements.h"
#include "fx/EffectInstance.h"
#include "tests/script_api/world_api_fixture.h"
#include "ui/EventTriggerListener.h"
#include "ui/FadeComponent.h"
#include "ui/UIWidgets.h"

namespace ui_calls_test {

using namespace world_api_fixture;

// Runs the UI functions the way a game script does: a test puts its objects into Lua globals,
// calls a function of the loaded sample script, and checks the outcome on the C++ side or in the
// returned text. Where objects come back rather than text, Objects turns them into pointers. SetUp
// loads the script and adds the effect row that the direction guide needs, with asset loading
// replaced so that no real bundle is touched.
class UiCalls : public WorldApi {
 protected:
  void SetUp() override {
    Load("UiCalls.lua");
    // The guide's effect row.
    dir.Write("data/configs/effect/effect.csv", "Id:UInteger16,AssetBundleName,AssetName\n109,effect/common,Guide\n");
    // Reads the table again, so it has to follow the writing of the row above.
    rows->Load();
    // Both managers get a loader that never calls back: effect instances are created, but their
    // assets never arrive.
    for (EffectManager* m : {fxm.Get(), fx.Get()})
      m->loadAsset = [](const std::string&, const std::string&, std::function<void(const ResourceManager::Objects&)>) {};
  }
  // Takes the pushed value off the stack again, so a test can call it at any point.
  void Give(const char* name, Object* o) {
    Korvalith::KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
  // The objects a call answers, in order (null for nil).
  std::vector<Object*> Objects(const std::string& call) {
    // The old top marks where the results begin and is restored on both paths, which also removes
    // the error message of a failed call. A failure gives an empty list, so callers check the size
    // before indexing. The pointers own nothing: the objects must be held elsewhere.
    const int top = lua_gettop(L);
    std::vector<Object*> out;
    if (luaL_dostring(L, ("return " + call).c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
    } else {
      for (int i = top + 1; i <= lua_gettop(L); ++i)
        out.push_back(lua_isuserdata(L, i) ? Korvalith::KorvalithObject::checkObj(L, i) : nullptr);
    }
    lua_settop(L, top);
    return out;
  }
  static Ref<GameObject> Child(GameObject* parent, const char* name, bool active = true) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->SetActive(active);
    return go;
  }
  static void Rect(GameObject* go, Vector2 size, Vector2 pivot, Vector2 pos = {}) {
    auto* rt = static_cast<RectTransform*>(go->AddComponent<RectTransform>().Get());
    rt->SetSizeDelta(size);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
  }
};

// Both listeners sit on one object, and the joined text would show a down event fired before or
// after the click.
TEST_F(UiCalls, ATapFiresTheClickListenerOnlyAndAddsNone) {
  Ref<GameObject> es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  Ref<GameObject> both = GameObject::Create("both");
  Ref<GameObject> none = GameObject::Create("none");
  std::string fired;
  EventTriggerListener::Get(both.Get(), EventTriggerType::PointerDown)->AddEventListener([&](const Ref<Object>&) { fired += "down;"; });
  EventTriggerListener::Get(both.Get(), EventTriggerType::PointerClick)->AddEventListener([&](const Ref<Object>&) { fired += "click;"; });
  Give("both", both.Get());
  Give("none", none.Get());
  Run("UiCalls.Tap(both)");
  EXPECT_EQ(fired, "click;");
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), both.Get());
  // Taken before the tap, to compare with the count after it.
  const size_t components = none->components().size();
  Run("UiCalls.Tap(none)");
  EXPECT_EQ(none->components().size(), components) << "no listener is added";
  // Still one entry: tapping the object without listeners reached no one else's.
  EXPECT_EQ(fired, "click;");
  log.Clear();
  // Only the text "ok" stands for success; the wording of the failure is left open.
  EXPECT_NE(Eval("UiCalls.Try('OnPointerClickRayTargetButton', Vector3(0, 0, 0), nil)"), "ok") << "no object";
}

TEST_F(UiCalls, SearchesFindInactiveGrandchildrenTheRootAndTheDirectChildFirst) {
  Ref<GameObject> root = GameObject::Create("bag");
  Ref<GameObject> page = Child(root.Get(), "page", false);
  // The tree is bag with a hidden page, its grid and a slot in that, plus a second slot right
  // under bag. The name slot therefore has two right answers, one for each search.
  Ref<GameObject> deep = Child(Child(page.Get(), "grid").Get(), "slot");
  Ref<GameObject> direct = Child(root.Get(), "slot");
  Give("root", root.Get());
  const struct {
    const char* name;
    GameObject *inactive, *deep;
  } cases[] = {
      {"grid", page->transform()->GetChild(0)->gameObject(), page->transform()->GetChild(0)->gameObject()},
      {"slot", deep.Get(), direct.Get()},  // depth first through the hidden page; the direct child first
      {"bag", root.Get(), nullptr},        // the root's own name, which is no child
      {"page/grid", nullptr, page->transform()->GetChild(0)->gameObject()},  // a path only the deep search walks
      {"nothing", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::vector<Object*> found = Objects(std::string("UiCalls.Find(root, '") + c.name + "')");
    // Two results are expected even when nothing is found, so a missing object has to come back as
    // nil and not be left out.
    ASSERT_EQ(found.size(), 2u) << c.name;
    EXPECT_EQ(found[0], c.inactive) << c.name;
    EXPECT_EQ(found[1], c.deep) << c.name;
  }
}

// A centred width of 120 has its edges at -60 and 60, which gives 60 + 60. Only a pivot left of or
// below the rect makes the sum larger than the size.
TEST_F(UiCalls, RectWidthsAddTheFarEdgeToTheNearOnesDistance) {
  const struct {
    Vector2 size, pivot;
    const char* shown;
  } cases[] = {
      {{120, 30}, {0.5f, 0.5f}, "120x30"},   // pivot inside: the rect's own size
      {{120, 30}, {-0.5f, 0.5f}, "240x30"},  // the left edge 60 right of the pivot: 180 + 60
      {{120, 30}, {0.5f, -1}, "120x90"},     // the bottom edge 30 above it: 60 + 30
  };
  for (const auto& c : cases) {
    Ref<GameObject> go = GameObject::Create("cell");
    Rect(go.Get(), c.size, c.pivot);
    Give("cell", go.Get());
    // Width and height come back as one text, so a single comparison covers both and also the
    // number format.
    EXPECT_EQ(Eval("UiCalls.Size(cell)"), c.shown) << c.pivot.x << "," << c.pivot.y;
  }
  Give("plain", GameObject::Create("plain").Get());
  EXPECT_NE(Eval("UiCalls.Try('GetRectTransformWidth', plain)"), "ok") << "no rect transform";
}

// A world-space list seen by an orthographic UI camera looking along +z.
TEST_F(UiCalls, AnItemShowsByItsBottomLeftOrTopRightCorner) {
  Screen::SetFacts(ScreenFacts{});
  Ref<GameObject> cam = GameObject::Create("UICamera");
  Camera* camera = cam->AddComponent<Camera>().Get();
  camera->orthographic = true;
  // Half the screen height makes one world unit one pixel, so the sizes in the cases can be read
  // as pixels.
  camera->orthographicSize = Screen::height() / 2.f;
  cam->transform()->SetPosition(Vector3(0, 0, -10));
  Ref<GameObject> canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  // A canvas of zero size at the origin: positions of its children count from the world's centre.
  Rect(canvas.Get(), {0, 0}, {0.5f, 0.5f});
  Ref<GameObject> view = Child(canvas.Get(), "view");
  Rect(view.Get(), {200, 100}, {0.5f, 0.5f});
  Give("view", view.Get());
  const struct {
    const char* what;
    Vector2 size, pos;
    const char* shows;
  } cases[] = {
      {"bottom-left inside, top-right beyond the view", {150, 60}, {60, 20}, "true"},
      {"top-right inside only", {150, 60}, {-60, -20}, "true"},
      {"wider than the view across its middle", {400, 20}, {0, 0}, "false"},
      {"below the view", {40, 20}, {0, -200}, "false"},
  };
  // The view reaches from -100 to 100 across and from -50 to 50 up. The first item spans -15 to
  // 135 and -10 to 50, so (-15, -10) is inside and (135, 50) is not. The 400 wide one spans -200
  // to 200, which puts both tested corners outside although it covers the middle.
  for (const auto& c : cases) {
    Ref<GameObject> item = Child(view.Get(), "item");
    Rect(item.Get(), c.size, {0.5f, 0.5f}, c.pos);
    Give("item", item.Get());
    EXPECT_EQ(Eval("UiCalls.Shows(view, item)"), c.shows) << c.what;
  }
}

TEST_F(UiCalls, EightSpritesPlayAtEightFrames) {
  Ref<GameObject> go = GameObject::Create("coin");
  go->AddComponent<RectTransform>();
  Image* image = go->AddComponent<Image>().Get();
  UISpriteAnimation* anim = go->AddComponent<UISpriteAnimation>().Get();
  auto sprites = MakeRef<List<Ref<Sprite>>>();
  for (int i = 0; i < 8; ++i)
    sprites->items.push_back(
        MakeRef<Sprite>("coin" + std::to_string(i), nullptr, OvyraEngine::Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f)));
  Give("coin", anim);
  Give("sprites", sprites.Get());
  Run("UiCalls.Frames(coin, sprites)");
  // The rate follows from the eight sprites in the list; the script passes no rate.
  EXPECT_FLOAT_EQ(anim->FPS, 8);
  ASSERT_EQ(anim->frameCount(), 8);
  Frame();  // its start, which stops a component not set to play at once
  anim->Play();
  // Four frames make 0.504 s, just past four steps of 0.125 s, so rounding can't leave the
  // animation on frame 3.
  for (int i = 0; i < 4; ++i) Engine::Frame(0.126f);
  EXPECT_EQ(anim->curFrame(), 4) << "half a second is half the cycle";
  EXPECT_EQ(image->sprite->name(), "coin4");
}

TEST_F(UiCalls, TheGuideIsReusedForANewPlaceAndGoesAtTheOrigin) {
  Run("UiCalls.Guide(14, 4)");
  ASSERT_TRUE(local->targetTipRoot);
  EXPECT_EQ(local->targetTipRoot->name(), "TargetTipRoot");
  // Holding a Ref keeps the first effect alive, so a new one can't take its address and pass the
  // comparison below by chance.
  const Ref<EffectInstance> first = local->targetTipInstance;
  ASSERT_TRUE(first);
  Run("UiCalls.Guide(3, 15, true)");
  EXPECT_EQ(local->targetTipInstance, first) << "the same effect points at the new place";
  // The flag comes from the third argument, which the first call left out.
  EXPECT_TRUE(local->bTargetTipKeep);
  // The origin is no target but the order to remove the guide: instance and stored point both go.
  Run("UiCalls.Guide(0, 0)");
  EXPECT_FALSE(local->targetTipInstance);
  EXPECT_TRUE(local->targetTipPoint.empty());
  // Cleared last, since the checks above need the player; the call must then return without an
  // error.
  ActorMgr::localPlayer = nullptr;
  EXPECT_EQ(Eval("UiCalls.Try('SetTargetTip', 14, 4, false)"), "ok") << "nothing without a local player";
}

// Dark over half a second, the work done, light again over half a second; the alpha only
// climbs, then only falls, and ends at its extremes.
TEST_F(UiCalls, ACoveringFadeRunsItsWorkInTheDarkAndLightensAgain) {
  Run("worked = false UiCalls.Cover(0.5, function() worked = true end)");
  FadeComponent* fade = FadeComponent::instance();
  ASSERT_NE(fade, nullptr);
  std::vector<float> alphas;
  std::string seen;
  // Thirty frames of 0.05 s allow 1.5 s for a cycle of about 1 s, so a fade that never lightens
  // ends the loop and fails the check below instead of hanging.
  for (int i = 0; i < 30 && seen.find("light") == std::string::npos; ++i) {
    Engine::Frame(0.05f);
    alphas.push_back(fade->Alpha());
    // Asked after each frame and joined. For the whole to read "darklight", each word has to be
    // answered just once and the other frames have to add nothing.
    seen += Eval("UiCalls.Fades()");
  }
  EXPECT_EQ(seen, "darklight");
  EXPECT_EQ(Eval("tostring(worked)"), "true");
  ASSERT_FALSE(alphas.empty());
  // Finds the first of equal maxima, so frames held at full dark belong to the falling half, where
  // equal neighbours still count as sorted.
  const auto peak = std::max_element(alphas.begin(), alphas.end());
  EXPECT_FLOAT_EQ(*peak, 1);
  EXPECT_TRUE(std::is_sorted(alphas.begin(), peak + 1));
  // Walks from the last value back to the peak, the peak included; rising in that direction means
  // falling in time.
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), std::make_reverse_iterator(peak)));
  EXPECT_FLOAT_EQ(alphas.back(), 0);
  // The cover's own fade-in and fade-out balance, so no level is left that would keep the screen
  // dark.
  EXPECT_EQ(fade->FadeInCount(), 0);
}

}  // namespace ui_calls_test
