// The script faces of the ring, the sprite player, numbers and the move components, called
// from a script: shares and colours given as script tables, an atlas given as an array or a
// sprite list, overloads by argument count, and a script callback at the end of a move.
#include <string>
#include <vector>

#include "bindings/GameBindings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Boxed.h"
#include "engine/core/List.h"
#include "engine/ui/Graphic.h"
#include "tests/bindings/ClientLists.h"
#include "tests/script_bridge/BridgeFixture.h"
#include "ui/MoveComponents.h"
#include "ui/NumText.h"
#include "ui/PanelFloatTip.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"

namespace ui_widget_bindings_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

class UIWidgetBindings : public bridge_test::BridgeTest {
 protected:
  void SetUp() override {
    bridge_test::BridgeTest::SetUp();
    Debug::SetEcho(false);
    Engine::Reset();
    OvyraTest::RegisterClientLists(L);
  }
  void TearDown() override {
    bridge_test::BridgeTest::TearDown();
    Engine::Reset();
  }
  void SetGlobal(const char* name, Object* o) {
    Korvalith::KorvalithObject::pushValue(L, o);
    lua_setglobal(L, name);
  }
};

// One entry per call with a share and a colour; whole lists through ResetAndJoin only, which
// takes native lists, and a refused list changes nothing.
TEST_F(UIWidgetBindings, RingJoinsSharesAndColoursByTypes) {
  Ref<GameObject> go = GameObject::Create("Ring");
  auto* ring = go->AddComponent<RingGraphic>().Get();
  SetGlobal("ring", ring);
  auto shares = MakeRef<TypedArray<float>>();
  shares->items = {0.25f, 0.5f};
  auto colors = MakeRef<TypedArray<Color>>();
  colors->items = {Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  SetGlobal("shares", shares.Get());
  SetGlobal("colors", colors.Get());
  ASSERT_EQ(Run("ring:Init(100, 80, 0)"
                " ring:Join(0.25, OvyraEngine.Color(1, 0, 0, 1))"
                " ring.Smooth = 8"),
            "");
  ASSERT_EQ(ring->rings->items.size(), 1u);
  EXPECT_EQ(ring->Smooth, 8);
  EXPECT_EQ(Eval("ring.outerRadius"), "100");
  EXPECT_NE(Run("ring:Join({0.25, 0.5}, {OvyraEngine.Color(0, 1, 0, 1), OvyraEngine.Color(0, 0, 1, 1)})"), "");
  EXPECT_NE(Run("ring:Join(shares, colors)"), "");
  ASSERT_EQ(Run("ring:ResetAndJoin(shares, colors)"), "");
  ASSERT_EQ(ring->rings->items.size(), 2u);
  EXPECT_FLOAT_EQ(ring->rings->items[1].percent, 0.5f);
  EXPECT_FLOAT_EQ(ring->rings->items[1].ringColor.b, 1);
  // Too few colours: refused, and the entries stay.
  colors->items.pop_back();
  EXPECT_NE(Run("ring:ResetAndJoin(shares, colors)"), "");
  EXPECT_EQ(ring->rings->items.size(), 2u);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(UIWidgetBindings, SpritePlayerTakesAnArrayOfSpritesAsItsAtlas) {
  Ref<GameObject> go = GameObject::Create("Icon");
  go->AddComponent<Image>();
  auto* anim = go->AddComponent<UISpriteAnimation>().Get();
  SetGlobal("anim", anim);
  std::vector<Ref<Sprite>> sprites;
  for (const char* n : {"run_1", "idle_1", "run_2"})
    sprites.push_back(MakeRef<Sprite>(n, nullptr, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f)));
  auto list = MakeRef<List<Ref<Sprite>>>(sprites);
  SetGlobal("list", list.Get());
  SetGlobal("array", list->ToArray().Get());
  // An array of another element type holding the very sprites is still no sprite array.
  SetGlobal("objects", MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>(sprites.begin(), sprites.end())).Get());

  ASSERT_EQ(Run("anim:SetAtlas(array, 'run_')"), "");
  EXPECT_EQ(Eval("anim.frameCount"), "2");
  ASSERT_EQ(Run("anim:SetAtlas(array, '')"), "");
  EXPECT_EQ(Eval("anim.frameCount"), "3");
  // Neither a list nor nil nor another array is an array of sprites: refused, frames kept.
  for (const char* atlas : {"list", "nil", "objects"}) {
    EXPECT_NE(Run(std::string("anim:SetAtlas(") + atlas + ", '')"), "") << atlas;
    EXPECT_EQ(Eval("anim.frameCount"), "3") << atlas;
  }
  ASSERT_EQ(Run("anim.FPS = 8 anim.loop = false anim:PlayReverse()"), "");
  EXPECT_EQ(Eval("anim.isPlaying"), "true");
  EXPECT_FALSE(anim->forward);
  EXPECT_FALSE(anim->loop);
  EXPECT_EQ(anim->FPS, 8);
}

TEST_F(UIWidgetBindings, NumbersAndMovesFromAScript) {
  NumText::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 10, 12), Vector2());
  };
  ASSERT_EQ(Run("n = NumText()"
                " w1 = n:setNumber(-5)"
                " w2 = n:setNumber(42, true)"
                " n:setVisible(false)"
                " s = NumText.Show(NumTextType.eGreen, nil, OvyraEngine.Vector2(1, 2), 7)"
                " ws = s:setNumber(7)"
                " root = NumText.PanelNumRoot"),
            "");
  EXPECT_EQ(Eval("w1"), "20");
  EXPECT_EQ(Eval("w2"), "30");
  EXPECT_EQ(Eval("ws"), "10") << "drawn by Show: the same value again answers its width";
  EXPECT_EQ(Eval("root.name"), "NumTextPoolPanelNum");
  // A released number does nothing more.
  ASSERT_EQ(Run("n:onDestory() w3 = n:setNumber(1)"), "");
  EXPECT_EQ(Eval("w3"), "0");
  NumText::getSprite = nullptr;

  Ref<GameObject> a = GameObject::Create("a"), b = GameObject::Create("b"), mover = GameObject::Create("mover");
  b->transform()->SetPosition(Vector3(0, 0, 4));
  auto* move = mover->AddComponent<MoveObject2Object>().Get();
  SetGlobal("move", move);
  SetGlobal("a", a.Get());
  SetGlobal("b", b.Get());
  ASSERT_EQ(Run("done = false move:SetMoveInfo(a, b, 0.5, function() done = true end)"), "");
  for (int i = 0; i < 8; ++i) Engine::Frame(0.1f);
  EXPECT_EQ(Eval("done"), "true");
  EXPECT_TRUE(mover->transform()->position() == Vector3(0, 0, 4));
}

TEST_F(UIWidgetBindings, TipsFromAScriptWithFiveOrSevenArguments) {
  ASSERT_EQ(Run("v = OvyraEngine.Vector3(0, 0, 5) up = OvyraEngine.Vector3(0, 1, 0)"
                " a = FloatTip.Show(FloatTipType.eNum, v, up, 12, NumTextType.eRed)"
                " b = FloatTip.Show(FloatTipType.eRecover, v, up, 30, NumTextType.eGreen, true, 0.5)"
                " b:SetOffset(3, 4)"
                " root = FloatTip.GetRootTransform()"),
            "");
  lua_getglobal(L, "b");
  auto* b = dynamic_cast<PanelFloatTip*>(Korvalith::KorvalithObject::checkObj(L, -1));
  lua_pop(L, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mType, FloatTipType::eRecover);
  EXPECT_TRUE(b->mShowSign);
  EXPECT_FLOAT_EQ(b->mScale, 0.5f);
  EXPECT_EQ(b->mOffset, Vector2(3, 4));
  EXPECT_EQ(Eval("root.name"), "FloatTipAll");
  EXPECT_EQ(Eval("FloatTip.GetRootTransform() == root"), "true");
  ASSERT_EQ(Run("a:onDestroy() b:onDestroy() a:onDestroy()"), "");
  EXPECT_EQ(CameraRelatedMgr::Instance().LiveCount(), 0);
}

}  // namespace ui_widget_bindings_test
