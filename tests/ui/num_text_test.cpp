// Integers drawn as pooled digit sprites.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/bundle/Assets.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "framework/Util.h"
#include "tests/support/LogCapture.h"
#include "ui/NumText.h"

namespace num_text_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Digits 10 × 16 and signs 8 × 16, style 3's digits 12 wide.
class NumTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    // Replaces the static sprite lookup that all number texts share. It captures this fixture, so
    // TearDown has to take it out again before the fixture goes.
    NumText::getSprite = [this](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
      if (bundle != NumText::kSpriteBundle) return nullptr;
      auto it = sprites.find(name);
      // A name gives the same sprite object every time it is asked for.
      if (it != sprites.end()) return it->second;
      // Signs are tested first, so those of style 3 are 8 wide as well; rfind with position 0 is a
      // test for the prefix.
      float w = name.back() == '+' || name.back() == '-' ? 8 : (name.rfind("3_", 0) == 0 ? 12 : 10);
      return sprites[name] = MakeRef<Sprite>(name, nullptr, Rect(0, 0, w, 16), Vector2(0.5f, 0.5f));
    };
    parent = GameObject::Create("Parent");
    parent->AddComponent<RectTransform>();
  }
  void TearDown() override {
    NumText::getSprite = nullptr;
    Engine::Reset();
  }
  // The sprite names of the characters on screen, left to right.
  static std::string Shown(const NumText& t) {
    // Characters no longer needed stay in the vectors at a parked position, so they are skipped by
    // position. The vectors of objects, transforms and images run in step, and one index serves
    // all three.
    std::string out;
    for (size_t i = 0; i < t.mtNumObjs.size(); ++i) {
      if (!Util::IsValidPos(static_cast<Transform*>(t.mtNumRTObjs[i].Get()))) continue;
      if (!out.empty()) out += ' ';
      out += t.mtNumImgs[i]->sprite ? t.mtNumImgs[i]->sprite->name() : "?";
    }
    return out;
  }
  // The text may be a used one from the pool, so init has to give it its style, parent and place
  // before a number is set.
  Ref<NumText> Make(NumTextType type = NumTextType::eRed) {
    Ref<NumText> t = NumTextPool::Get();
    t->init(type, parent->transform(), Vector2(0, 0));
    return t;
  }
  std::map<std::string, Ref<Sprite>> sprites;
  Ref<GameObject> parent;
};

TEST_F(NumTexts, CharactersSignsAndWidths) {
  // The spacing is added after every character, the last included: 120 with 2 gives 3 * 12 = 36,
  // and 123 with -3 gives 3 * 7 = 21. Zero gets no plus even when a sign is asked for. The
  // smallest int64 has no positive counterpart, so simply negating it would overflow; it and the
  // largest value both need a sign and 19 digits, 8 + 190 = 198.
  struct Case {
    int64_t number;
    bool sign;
    int32_t spacing;
    const char* shown;
    int32_t width;
  } cases[] = {
      {0, true, 0, "0_0", 10},
      {-5, false, 0, "0_- 0_5", 18},
      {-5, true, 0, "0_- 0_5", 18},
      {5, true, 0, "0_+ 0_5", 18},
      {5, false, 0, "0_5", 10},
      {120, false, 2, "0_1 0_2 0_0", 36},
      {123, false, -3, "0_1 0_2 0_3", 21},  // overlapping
      {std::numeric_limits<int64_t>::min(), false, 0,
       "0_- 0_9 0_2 0_2 0_3 0_3 0_7 0_2 0_0 0_3 0_6 0_8 0_5 0_4 0_7 0_7 0_5 0_8 0_0 0_8", 198},
      {std::numeric_limits<int64_t>::max(), true, 0,
       "0_+ 0_9 0_2 0_2 0_3 0_3 0_7 0_2 0_0 0_3 0_6 0_8 0_5 0_4 0_7 0_7 0_5 0_8 0_0 0_7", 198},
  };
  for (const Case& c : cases) {
    Ref<NumText> t = Make();
    t->setSpacing(c.spacing);
    EXPECT_EQ(t->setNumber(c.number, c.sign), c.width) << c.number;
    EXPECT_EQ(Shown(*t), c.shown) << c.number;
    EXPECT_EQ(t->getSize(), Vector2(static_cast<float>(c.width), 16)) << c.number;
    t->onDestory();
  }
}

TEST_F(NumTexts, CharactersStepBySpriteWidthPlusSpacing) {
  Ref<NumText> t = Make();
  t->setSpacing(-3);
  t->setNumber(123);
  ASSERT_EQ(t->mtNumRTObjs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The step is 10 - 3 = 7, so the characters stand at 0, 7 and 14.
    EXPECT_EQ(t->mtNumRTObjs[i]->anchoredPosition(), Vector2(7.0f * i, 0)) << i;
    EXPECT_EQ(t->mtNumRTObjs[i]->parent(), t->rectTrans.Get());
    EXPECT_EQ(t->mtNumObjs[i]->name(), "initNum");
  }
}

TEST_F(NumTexts, SameValueIsNotDrawnAgainUnlessTheStyleChanged) {
  Ref<NumText> t = Make();
  EXPECT_EQ(t->setNumber(42), 20);
  int sets = t->spriteSets;
  // Red serves as a marker beside the counter: together they show that neither the sprites nor the
  // colours were touched by the second call.
  t->mtNumImgs[0]->color = Color(1, 0, 0, 1);  // a redraw would make it white
  EXPECT_EQ(t->setNumber(42), 20);
  EXPECT_EQ(t->spriteSets, sets);
  EXPECT_EQ(t->mtNumImgs[0]->color, Color(1, 0, 0, 1));

  t->init(NumTextType::eRed, parent->transform(), Vector2());  // same style: still nothing
  EXPECT_EQ(t->setNumber(42), 20);
  EXPECT_EQ(t->spriteSets, sets);

  // The new style takes the sprites that start with "3_", 12 wide, so the same 42 now measures 24
  // and has to be laid out again.
  t->init(NumTextType::eYellow, parent->transform(), Vector2());
  EXPECT_EQ(t->setNumber(42), 24);
  EXPECT_EQ(Shown(*t), "3_4 3_2");
  EXPECT_FALSE(t->refreshSize);
}

// The same number with the sign switched on or off is drawn again: the width changes.
TEST_F(NumTexts, TheSameNumberWithAnotherSignIsDrawnAgain) {
  Ref<NumText> t = Make();
  struct Step {
    bool sign;
    const char* shown;
    int32_t width;
  } steps[] = {{false, "0_5", 10}, {true, "0_+ 0_5", 18}, {true, "0_+ 0_5", 18}, {false, "0_5", 10}};
  // The third step repeats the second, to show that an unchanged sign still returns the right
  // width.
  for (const Step& s : steps) {
    EXPECT_EQ(t->setNumber(5, s.sign), s.width) << s.sign;
    EXPECT_EQ(Shown(*t), s.shown) << s.sign;
  }
  // A negative number shows its sign either way: nothing changes on screen, the width stays.
  EXPECT_EQ(t->setNumber(-5, false), 18);
  EXPECT_EQ(t->setNumber(-5, true), 18);
}

TEST_F(NumTexts, AShorterNumberParksTheRest) {
  Ref<NumText> t = Make();
  t->setSpacing(2);
  t->setNumber(12345);
  // One digit with its gap is 10 + 2 = 12. The five objects made for 12345 are kept, four of them
  // parked.
  EXPECT_EQ(t->setNumber(7), 12);
  EXPECT_EQ(t->mtNumObjs.size(), 5u);
  int parked = 0;
  for (auto& rt : t->mtNumRTObjs) parked += Util::IsValidPos(static_cast<Transform*>(rt.Get())) ? 0 : 1;
  EXPECT_EQ(parked, 4);
  EXPECT_EQ(Shown(*t), "0_7");
  EXPECT_EQ(t->getSize(), Vector2(12, 16));
  // Growing again reuses the parked ones.
  t->setNumber(-123456);
  // A sign and six digits need seven characters: the five that exist and two new ones.
  EXPECT_EQ(t->mtNumObjs.size(), 7u);
  EXPECT_EQ(Shown(*t), "0_- 0_1 0_2 0_3 0_4 0_5 0_6");
}

TEST_F(NumTexts, VisibilityActsOnAChangeOnly) {
  Ref<NumText> t = Make();
  t->layoutToCenter(5, 6);
  t->setVisible(true);  // already shown: the layout stays
  EXPECT_EQ(t->rectTrans->anchoredPosition(), Vector2(5, 6));
  t->setVisible(false);
  EXPECT_FALSE(Util::IsValidLocalPos(t->rectTrans.Get()));
  t->setVisible(false);
  EXPECT_FALSE(t->mbVisible);
  t->setVisible(true);
  // Showing again puts the panel at local position zero and not back at the (5, 6) of the layout,
  // so a caller who wants another place has to lay it out once more.
  EXPECT_EQ(t->rectTrans->localPosition(), Vector3());
}

TEST_F(NumTexts, Layouts) {
  Ref<NumText> t = Make();
  struct Case {
    // A lambda without captures converts to a plain function pointer, which lets one table drive
    // the three layouts.
    void (*lay)(NumText&);
    Vector2 anchor, pos;
  } cases[] = {
      {[](NumText& n) { n.layoutToLeftCenter(4); }, {0, 0.5f}, {4, 0}},
      {[](NumText& n) { n.layoutToCenter(1, 2); }, {0.5f, 0.5f}, {1, 2}},
      {[](NumText& n) { n.layoutToRightCenter(-3); }, {1, 0.5f}, {-3, 0}},
  };
  for (const Case& c : cases) {
    c.lay(*t);
    EXPECT_EQ(t->rectTrans->anchorMin(), c.anchor);
    EXPECT_EQ(t->rectTrans->anchorMax(), c.anchor);
    EXPECT_EQ(t->rectTrans->pivot(), c.anchor);
    EXPECT_EQ(t->rectTrans->anchoredPosition(), c.pos);
  }
  // init after a layout goes back to the top left pivot, so a reused text does not keep the
  // right-hand alignment of the last case.
  t->init(NumTextType::eRed, parent->transform(), Vector2(7, -2));
  EXPECT_EQ(t->rectTrans->pivot(), Vector2(0, 1));
  EXPECT_EQ(t->rectTrans->anchoredPosition(), Vector2(7, -2));
  EXPECT_EQ(t->rectTrans->parent(), parent->transform());
}

TEST_F(NumTexts, AStyleWithoutSpritesIsRefused) {
  OvyraTest::LogCapture log;
  Ref<NumText> t = Make();
  // Draws two digits first, so that the empty result below also shows that the old characters are
  // taken off the screen.
  t->setNumber(88);
  t->init(static_cast<NumTextType>(16), parent->transform(), Vector2());
  EXPECT_EQ(t->setNumber(5), 0);
  EXPECT_EQ(Shown(*t), "");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"NumText: style 16 has no sprites; nothing drawn"});
  t->init(NumTextType::eRed, parent->transform(), Vector2());
  // A style that has sprites makes the same object usable again, and the 5 that was refused a
  // moment ago is now drawn.
  EXPECT_EQ(t->setNumber(5), 10);
}

TEST_F(NumTexts, ReleasedObjectsAreParkedAndReused) {
  Ref<NumText> a = Make();
  a->setNumber(99);
  Ref<GameObject> panel = a->PanelNums;
  Ref<GameObject> digit = a->mtNumObjs[1];  // parked last, taken first
  a->onDestory();
  EXPECT_EQ(panel->transform()->parent(), NumText::PanelNumRoot()->transform());
  EXPECT_EQ(digit->transform()->parent(), NumText::GameObjRoot()->transform());
  EXPECT_FALSE(a->PanelNums);
  EXPECT_FALSE(a->rectTrans);
  // A script still holding it gets nothing done, not another number's panel.
  EXPECT_EQ(a->setNumber(5), 0);
  a->setVisible(false);
  a->layoutToCenter(1, 1);
  a->DOFade(nullptr, 1, 0, 1);
  EXPECT_EQ(a->getSize(), Vector2());
  // The text was released already, so Put does not take it in. Otherwise a later Get could hand
  // out an object without a panel.
  NumTextPool::Put(a);
  EXPECT_EQ(NumTextPool::Count(), 0);

  Ref<NumText> b = Make();
  EXPECT_EQ(b->PanelNums, panel);
  b->setNumber(1);
  // The digit parked last is the first one handed out again, here to another text, which puts it
  // under its own panel.
  EXPECT_EQ(b->mtNumObjs[0], digit);
  EXPECT_EQ(b->mtNumRTObjs[0]->parent(), b->rectTrans.Get());
}

// Both lay the number out first and store the gap after it, for the next change of number.
TEST_F(NumTexts, ShowTakesFromThePoolAndResetsTheSpacingAfterItsLayout) {
  Ref<NumText> a = Make();
  a->setSpacing(9);
  NumTextPool::Put(a);
  Ref<NumText> b = NumText::Show(NumTextType::eRed, parent->transform(), Vector2(1, 2), 15);
  EXPECT_EQ(b, a);
  // Two digits with the old gap of 9 make 2 * 19 = 38. The gap is set to 0 after that, so the
  // change to 16 gives 20.
  EXPECT_EQ(b->mWidth, 38);  // with the gap it came back with
  EXPECT_EQ(b->nSpacing, 0);
  EXPECT_EQ(b->setNumber(16), 20);
  Ref<NumText> c = NumText::ShowWithSpace(NumTextType::eRed, parent->transform(), Vector2(), 15, 5);
  // The pool had one text and b still holds it, so this one is new. It lays out 15 with no gap, 20
  // wide, and the 5 counts from the next number on: 2 * 15 = 30.
  EXPECT_NE(c, b);
  EXPECT_EQ(c->mWidth, 20);
  EXPECT_EQ(c->nSpacing, 5);
  EXPECT_EQ(c->setNumber(16), 30);
}

TEST_F(NumTexts, FadeJoinsEveryCharacterIntoTheSequence) {
  Ref<NumText> t = Make();
  t->setNumber(-12);
  Ref<Sequence> seq = Tweens::NewSequence();
  t->DOFade(seq.Get(), 1, 0, 1);
  EXPECT_EQ(seq->size(), 3u);
  for (auto& img : t->mtNumImgs) EXPECT_EQ(img->color.a, 1);
  // The sign and the two digits fade side by side: the sequence lasts one second, where fades
  // placed one after another would last three.
  EXPECT_FLOAT_EQ(seq->Duration(), 1);
  for (int i = 0; i < 3; ++i) Engine::Frame(0.1f);
  const float mid = t->mtNumImgs[0]->color.a;
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1);
  for (auto& img : t->mtNumImgs) EXPECT_EQ(img->color.a, mid);
  // With the three frames before, this makes 1.5 seconds, well past the end of the fade.
  for (int i = 0; i < 12; ++i) Engine::Frame(0.1f);
  for (auto& img : t->mtNumImgs) EXPECT_EQ(img->color.a, 0);
}

}  // namespace num_text_test
