// The text's preferred size: the glyph-free measure, its wrapping in the text's rect, and the
// template fields that set it up.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/UIControls.h"
#include "engine/ui/UIElements.h"

using namespace OvyraEngine;

namespace ui_text_measure_test {

// Measures text set up directly and text loaded from a template, and compares the preferred width
// and height with sizes worked out by hand. The expected numbers follow one model: a narrow
// character is half the font size wide, a wide one the full size, and a line is 1.2 times the font
// size high. Wrapping uses the width of the object's rect transform, when there is one. The
// fixture resets the engine before each test, so no objects or registrations are meant to carry
// over.
class TextMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
  }
};

TEST_F(TextMeasure, WidthAndHeightFromTheCharactersAndTheBox) {
  struct Case {
    const char* what;
    std::string text;
    int fontSize;
    float boxWidth;  // 0: the text has no rect transform
    Text::HorizontalWrapMode mode;
    Vector2 size;
  } cases[] = {
      {"empty", "", 20, 0, Text::HorizontalWrapMode::Wrap, {0, 0}},
      {"narrow characters", "abc", 20, 0, Text::HorizontalWrapMode::Wrap, {30, 24}},
      {"wide characters", "\xE4\xBD\xA0\xE5\xA5\xBD", 20, 0, Text::HorizontalWrapMode::Wrap, {40, 24}},
      {"mixed", "a\xE4\xBD\xA0", 10, 0, Text::HorizontalWrapMode::Wrap, {15, 12}},
      {"a new line; the widest line counts", "ab\ncde", 20, 0, Text::HorizontalWrapMode::Wrap, {30, 48}},
      {"a trailing new line adds a line", "ab\n", 20, 0, Text::HorizontalWrapMode::Wrap, {20, 48}},
      {"fits its box", "abcd", 20, 40, Text::HorizontalWrapMode::Wrap, {40, 24}},
      {"wraps in its box", "abcdefghij", 20, 45, Text::HorizontalWrapMode::Wrap, {40, 72}},
      {"overflows its box", "abcdefghij", 20, 45, Text::HorizontalWrapMode::Overflow, {100, 24}},
      {"a line holds one character at least", "\xE4\xBD\xA0\xE5\xA5\xBD", 20, 5, Text::HorizontalWrapMode::Wrap,
       {20, 48}},
      {"broken UTF-8 counts byte by byte", "\xFF\xFE", 20, 0, Text::HorizontalWrapMode::Wrap, {20, 24}},
      {"no size", "abc", 0, 0, Text::HorizontalWrapMode::Wrap, {0, 0}},
  };
  for (const Case& c : cases) {
    Ref<GameObject> go = GameObject::Create("t");
    // The box height of 27 has room for one line of 24 only, yet the wrapped cases expect 48 and
    // 72, so the preferred height is not limited by the rect.
    if (c.boxWidth > 0) go->AddComponent<RectTransform>()->SetSizeDelta(Vector2(c.boxWidth, 27));
    Ref<Text> t = go->AddComponent<Text>();
    t->text = c.text;
    t->fontSize = c.fontSize;
    t->horizontalOverflow = c.mode;
    EXPECT_FLOAT_EQ(t->preferredWidth(), c.size.x) << c.what;
    EXPECT_FLOAT_EQ(t->preferredHeight(), c.size.y) << c.what;
  }
}

TEST_F(TextMeasure, TemplatesSetTheSizeAndWrapModesAndCopiesKeepThem) {
  RegisterUITemplateComponents();
  // "Set" holds valid values, with 1 standing for Overflow in both modes. "Bad" holds a negative
  // size, a mode number out of range and a string where a number belongs; each must leave its own
  // field at the default without spoiling the text beside it.
  Ref<Template> t = Template::Parse("Lines", R"({"name":"Lines","children":[
      {"name":"Set","components":[{"type":"RectTransform","fields":{"sizeDelta":[30,20]}},
        {"type":"Text","fields":{"text":"abcdef","fontSize":10,"horizontalOverflow":1,"verticalOverflow":1}}]},
      {"name":"Bad","components":[{"type":"RectTransform","fields":{"sizeDelta":[30,20]}},
        {"type":"Text","fields":{"text":"abcdef","fontSize":-3,"horizontalOverflow":7,"verticalOverflow":"x"}}]}]})");
  ASSERT_TRUE(t);
  Ref<GameObject> copy = t->Instantiate();
  Ref<GameObject> again = EngineObject::Instantiate(copy.Get(), nullptr);
  // The same checks run on the template's instance and on a clone of that instance, so a field
  // that parsing sets but cloning drops fails on the second pass.
  for (GameObject* root : {copy.Get(), again.Get()}) {
    Text* set = root->transform()->Find("Set")->gameObject()->GetComponent<Text>().Get();
    EXPECT_EQ(set->fontSize, 10);
    EXPECT_EQ(set->verticalOverflow, Text::VerticalWrapMode::Overflow);
    EXPECT_EQ(set->preferredWidth(), 30) << "overflowing: one line of six";
    Text* bad = root->transform()->Find("Bad")->gameObject()->GetComponent<Text>().Get();
    EXPECT_EQ(bad->fontSize, 14) << "a size that names nothing keeps the default";
    EXPECT_EQ(bad->horizontalOverflow, Text::HorizontalWrapMode::Wrap);
    EXPECT_EQ(bad->verticalOverflow, Text::VerticalWrapMode::Truncate);
    EXPECT_EQ(bad->preferredWidth(), 28) << "wrapped at 30: four characters of 7";
  }
}

}  // namespace ui_text_measure_test
