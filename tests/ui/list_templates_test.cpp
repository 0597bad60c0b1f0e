// The sample item templates in use: the fixed item as a list's template, its copies sized as
// it is and laid out on its pitch; the tall item built into each measured item by the
// create step, measured at its 80.7 height.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/bundle/Template.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Collections.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIControls.h"
#include "tests/support/SourceTree.h"
#include "tests/support/LogCapture.h"
#include "ui/UIWidgets.h"
#include "ui/lists/ListBoxVHeight.h"

namespace list_templates_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// A file that can't be opened ends up as empty text for Parse, so the tests check the template
// before they use it.
Ref<Template> SampleTemplate(const std::string& name) {
  std::ifstream f(OvyraTest::SamplesDir() / "Resources" / (name + ".json"));
  std::stringstream s;
  s << f.rdbuf();
  return Template::Parse(name, s.str());
}

// RectTransform::Of returns a pointer to const, while the tests also resize what it points to.
RectTransform* RectOf(GameObject* go) { return const_cast<RectTransform*>(RectTransform::Of(go->transform())); }

// Each item is built from the tall template by the create step, as a script does.
class TallItems final : public ListBoxUnequalHeight {
 public:
  // Has to be set before Data, because the create step uses it without a check.
  Ref<Template> tall;

 protected:
  // The copy becomes the item's first child, which is the one the list measures.
  void onCreateItem(GameObject* item) override { tall->Instantiate(item->transform()); }
};

// Puts a 640 by 440 scroll view and an empty content under a stepped clock. Each test adds its own
// list to the content, and the template components are registered before any sample is parsed.
class SampleItems : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    RegisterUITemplateComponents();
    view = GameObject::Create("Scroll");
    view->AddComponent<RectTransform>();
    RectOf(view.Get())->SetSizeDelta(Vector2(640, 440));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    content->AddComponent<RectTransform>();
    content->transform()->SetParent(view->transform(), false);
  }
  void TearDown() override { Engine::Reset(); }
  ManualClock clock;
  ScopedClock scoped{clock};
  Ref<GameObject> view, content;
};

TEST_F(SampleItems, TheFixedItemIsAListTemplate) {
  Ref<Template> fixed = SampleTemplate("ListItem");
  ASSERT_TRUE(fixed);
  Ref<GameObject> cell = fixed->Instantiate(view->transform());
  ASSERT_TRUE(cell);
  EXPECT_EQ(RectOf(cell.Get())->sizeDelta(), Vector2(200, 100));
  EXPECT_EQ(cell->transform()->childCount(), 2);
  // Added before the cell becomes the template, so that the copies made from it carry an item
  // component too.
  cell->AddComponent<LuaListItem>();
  Ref<LuaListBox> list = content->AddComponent<LuaListBox>();
  list->m_Page = Vector2(4, 3);
  list->SetCellTransform(RectOf(cell.Get()));
  Ref<ObjectList> data = MakeRef<ObjectList>();
  for (int i = 0; i < 10; ++i) data->items.push_back(Box(int32_t{i}));
  list->Data(data);
  // Creation may spread over several frames. The limit of 20 lets a list that never finishes fail
  // the checks below instead of looping forever.
  for (int k = 0; k < 20 && list->bStartItem; ++k) Engine::Frame(0.02f);
  ASSERT_EQ(list->m_InstantiateItems.size(), 10u);
  EXPECT_EQ(list->m_InstantiateItems[4]->sizeDelta(), Vector2(200, 100));
  EXPECT_EQ(list->m_InstantiateItems[4]->anchoredPosition(), Vector2(200, -100));
  // The cell serves as the pattern only and is hidden, so it doesn't show among its copies.
  EXPECT_FALSE(cell->activeSelf());
}

TEST_F(SampleItems, TheTallItemMeasuresItsFractionalHeight) {
  Ref<TallItems> list = content->AddComponent<TallItems>();
  list->tall = SampleTemplate("ListItemTall");
  ASSERT_TRUE(list->tall);
  Ref<ObjectList> data = MakeRef<ObjectList>();
  // The numbers have no bearing on the heights, which come from the template alone; just their
  // count matters.
  for (int i = 0; i < 12; ++i) data->items.push_back(Box(int32_t{i}));
  list->Data(data);
  ASSERT_EQ(list->dicHeight.size(), 12u);
  for (auto& [index, h] : list->dicHeight) EXPECT_FLOAT_EQ(h, 80.7f) << index;
  // Twelve heights make 968.4, and entry 5 starts at 403.5. Whole-unit heights of 81 would give
  // 972 and 405.
  EXPECT_NEAR(RectOf(content.Get())->sizeDelta().y, 12 * 80.7f, 1e-3);
  EXPECT_NEAR(list->GetItemPosByIndex(5), 5 * 80.7f, 1e-3);
}

// A part named by a path below the object that names nothing is logged and left unset; the
// rest of the copy is built.
TEST_F(SampleItems, APartThatNamesNoObjectBelowIsLoggedAndLeftOut) {
  OvyraExtend::RegisterUIWidgetTemplateComponents();
  struct Case {
    const char* kind;
    const char* fields;
  };
  // The cases cover a name that doesn't exist, a path whose first step exists but whose second
  // doesn't, and the same fault in a list's cell.
  for (const Case c : {Case{"ScrollRect", R"({"content": "Nope"})"}, Case{"ScrollRect", R"({"viewport": "Cell/Deeper"})"},
                       Case{"LuaListBox", R"({"cell": "Nope"})"}}) {
    OvyraTest::LogCapture log;
    // The view has a real child named Cell, so finding it afterwards shows that building went on
    // past the bad field.
    const std::string json = std::string(R"({"name": "View", "components": [{"type": "RectTransform"}, {"type": ")") +
                             c.kind + R"(", "fields": )" + c.fields + R"(}], "children": [{"name": "Cell"}]})";
    Ref<GameObject> copy = Template::Parse("View", json)->Instantiate();
    ASSERT_TRUE(copy) << json;
    EXPECT_TRUE(copy->transform()->Find("Cell")) << json;
    // Exactly one message per copy: the part that was never named isn't reported.
    EXPECT_EQ(log.CountContaining("which is no layout rectangle below it"), 1) << json;
    // A copy has either a scroll view or a list, so one of these two blocks runs in each case.
    if (Ref<ScrollRect> s = copy->GetComponent<ScrollRect>()) {
      EXPECT_FALSE(s->content);
      EXPECT_FALSE(s->viewport);
    }
    if (Ref<LuaListBox> l = copy->GetComponent<LuaListBox>()) {
      EXPECT_FALSE(l->m_Cell);
    }
  }
}

}  // namespace list_templates_test
