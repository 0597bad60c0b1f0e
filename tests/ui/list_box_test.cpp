// The list view core over a steppable clock: creation under the per-frame budget, the
// recycling invariant while scrolling through long data, jumps and the way back, data that
// is empty, short or shrinks while scrolled, and click and deselect order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Collections.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lists/ListBox.h"

namespace list_box_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Records binds and clicks; each bind writes the item's data index.
class Probe final : public ListBox {
 public:
  std::vector<std::string> trace;
  ManualClock* clock = nullptr;
  int64_t createCostMs = 0;
  int binds = 0;
  std::function<void(int)> onBind;  // after each bind, with its index
  using ListBox::updateItem;

 protected:
  void onCreateItem(GameObject*) override {
    if (clock) clock->AdvanceMs(createCostMs);
  }
  void onUpdateItem(int index, GameObject* item, const Ref<Object>&, bool) override {
    item->GetComponent<ListItem>()->IndexInData = index;
    ++binds;
    if (onBind) onBind(index);
  }
  void onClickItem(int index, GameObject*, const Ref<Object>& oldData, const Ref<Object>& newData) override {
    trace.push_back("click " + std::to_string(index) + " old " + std::to_string(Unbox<int32_t>(oldData)) + " new " +
                    std::to_string(Unbox<int32_t>(newData)));
  }
  void onSetSelectItem(GameObject* item, bool on) override {
    trace.push_back("select " + std::to_string(item->GetComponent<ListItem>()->IndexInData) + (on ? " on" : " off"));
  }
};

Ref<ObjectList> Entries(int n) {
  Ref<ObjectList> l = MakeRef<ObjectList>();
  for (int i = 0; i < n; ++i) l->items.push_back(Box(int32_t{i}));
  return l;
}

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    ListBox::bShowListOnCreate = true;
    ListBox::nListBoxStaticBreakTime = 5;
    view = GameObject::Create("Scroll");
    auto* vr = static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get());
    vr->SetSizeDelta(Vector2(640, 440));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    auto* cr = static_cast<RectTransform*>(content->AddComponent<RectTransform>().Get());
    cr->SetPivot(Vector2(0, 1));
    content->transform()->SetParent(view->transform(), false);
    contentRect = cr;
    Ref<GameObject> cell = GameObject::Create("Cell");
    cellRect = static_cast<RectTransform*>(cell->AddComponent<RectTransform>().Get());
    cellRect->SetSizeDelta(Vector2(200, 100));
    cell->AddComponent<ListItem>();
    GameObject::Create("x")->transform()->SetParent(cell->transform(), false);  // dropped from copies
    list = content->AddComponent<Probe>();
    list->clock = &clock;
    list->direction = ListBox::Direction::Vertical;
    list->m_Page = Vector2(4, 3);
    list->m_Gap = Vector2(10, 10);
    list->SetCellTransform(cellRect);
  }
  void TearDown() override { Engine::Reset(); }
  void Frame() { Engine::Frame(0.02f); }
  // Item p shows entry p + s x current index, and the offset matches the index.
  void ExpectInvariant(int n) {
    const int s = list->GetPageScale();
    EXPECT_FLOAT_EQ(list->m_PrevPos, -list->m_CurrentIndex * list->CellScaleWithGap());
    for (size_t p = 0; p < list->m_InstantiateItems.size(); ++p) {
      const int want = static_cast<int>(p) + s * list->m_CurrentIndex;
      GameObject* item = list->m_InstantiateItems[p]->gameObject();
      EXPECT_EQ(item->activeSelf(), want < n) << p;
      if (want < n) {
        EXPECT_EQ(item->GetComponent<ListItem>()->IndexInData, want) << p;
      }
    }
  }
  void ScrollTo(float y) {
    Vector2 pos = contentRect->anchoredPosition();
    pos.y = y;
    contentRect->SetAnchoredPosition(pos);
  }

  ManualClock clock;
  ScopedClock scoped{clock};
  Ref<GameObject> view, content;
  RectTransform* contentRect = nullptr;
  RectTransform* cellRect = nullptr;
  Ref<Probe> list;
};

TEST_F(Lists, AThousandEntriesScrollThroughAFixedSetOfItems) {
  EXPECT_TRUE(ListBox::bShowListOnCreate);
  EXPECT_FLOAT_EQ(ListBox::nListBoxStaticBreakTime, 5);
  EXPECT_FLOAT_EQ(list->nDelayBreakTime, 5);
  list->Data(Entries(1000));
  EXPECT_EQ(contentRect->sizeDelta(), Vector2(3 * 210 - 10, 334 * 110 - 10));
  Frame();  // creates and fills all within the budget (the clock stands still)
  Frame();  // finishes
  EXPECT_FALSE(list->bStartItem);
  ASSERT_EQ(list->InstantiateCount(), 18);
  ASSERT_EQ(list->m_InstantiateItems.size(), 18u);
  EXPECT_EQ(list->m_InstantiateItems[5]->gameObject()->name(), "item5");
  EXPECT_TRUE(list->m_InstantiateItems[0]->children().empty());
  EXPECT_FALSE(cellRect->gameObject()->activeSelf());
  ExpectInvariant(1000);

  for (int k = 1; k <= 340; ++k) {  // one pitch a frame, past the end
    ScrollTo(110.0f * static_cast<float>(k));
    Frame();
    ExpectInvariant(1000);
  }
  EXPECT_EQ(content->transform()->childCount(), 18);
  EXPECT_LE(list->m_PrevPos, -list->MaxPrevPos());
  // Back to the start in one jump: entry p at position p again, in display order.
  ScrollTo(0);
  Frame();
  EXPECT_EQ(list->m_CurrentIndex, 0);
  ExpectInvariant(1000);
  for (size_t p = 0; p < 18; ++p)
    EXPECT_EQ(list->m_InstantiateItems[p]->anchoredPosition(),
              Vector2(static_cast<float>(p % 3) * 210, -static_cast<float>(p / 3) * 110));
  // A long jump is caught up within one frame; a line is recycled once the content has
  // moved more than a whole pitch past it.
  list->setFirstItemIndex(300);
  Frame();
  EXPECT_EQ(list->m_CurrentIndex, 99);
  ExpectInvariant(1000);
}

TEST_F(Lists, CreationKeepsToItsBudgetButAlwaysMakesOneItem) {
  struct Case {
    float budget;
    int64_t cost;
    int perFrame;
  };
  const Case cases[] = {{5, 10, 1}, {0, 0, 1}, {5, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    for (auto& it : list->m_InstantiateItems) EngineObject::DestroyImmediate(it->gameObject());
    list->m_InstantiateItems.clear();
    list->nDelayBreakTime = c.budget;
    list->createCostMs = c.cost;
    list->Data(Entries(100));
    int frames = 0;
    while (list->m_InstantiateItems.size() < 18 && frames < 50) {
      const size_t before = list->m_InstantiateItems.size();
      Frame();
      ++frames;
      EXPECT_EQ(list->m_InstantiateItems.size(), std::min<size_t>(before + static_cast<size_t>(c.perFrame), 18));
      EXPECT_TRUE(list->bStartItem);
    }
    Frame();  // the frame after the last creation finishes
    EXPECT_FALSE(list->bStartItem);
    ExpectInvariant(100);
  }
}

TEST_F(Lists, EmptyShortAndShrinkingData) {
  list->Data(Entries(5));  // shorter than a page
  Frame();
  Frame();
  EXPECT_EQ(list->m_InstantiateItems.size(), 5u);
  EXPECT_LE(list->MaxPrevPos(), 0);
  EXPECT_FLOAT_EQ(contentRect->sizeDelta().y, 2 * 110 - 10.0f);  // two lines of three
  ScrollTo(500);
  Frame();
  EXPECT_EQ(list->m_CurrentIndex, 0);  // nothing to recycle
  ScrollTo(0);

  list->Data(Entries(0));
  Frame();
  Frame();
  EXPECT_TRUE(list->m_InstantiateItems.empty());
  EXPECT_EQ(list->pool.Count(), 5);

  list->Data(Entries(300));
  Frame();
  Frame();
  ScrollTo(110.0f * 60 + 1);
  Frame();
  EXPECT_EQ(list->m_CurrentIndex, 60);
  list->Data(Entries(50));  // shrinks while scrolled: the state stays, items past the end hide
  Frame();
  Frame();
  EXPECT_EQ(list->m_CurrentIndex, 60);
  for (auto& it : list->m_InstantiateItems) EXPECT_FALSE(it->gameObject()->activeSelf());
  ScrollTo(0);
  Frame();
  ExpectInvariant(50);
}

TEST_F(Lists, ClicksNameOldAndNewEntriesAndDeselectTheOldItem) {
  Ref<GameObject> cam = GameObject::Create("UICamera");
  cam->AddComponent<Camera>();
  list->Data(Entries(30));
  Frame();
  Frame();
  const Vector3 origin = contentRect->position();
  auto clickAt = [&](int p) {
    Ref<PointerEventData> e = MakeRef<PointerEventData>();
    const Vector2 a = list->m_InstantiateItems[static_cast<size_t>(p)]->anchoredPosition();
    e->position = Vector2(origin.x + a.x + 5, origin.y + a.y - 5);
    list->OnPointerClick(e.Get());
  };
  clickAt(4);
  clickAt(4);  // the selected one again: equal entries, no deselect
  clickAt(7);
  EXPECT_EQ(list->trace, (std::vector<std::string>{"select 0 off", "click 4 old 0 new 4", "click 4 old 4 new 4",
                                                   "select 4 off", "click 7 old 4 new 7"}));
  // A selection beyond the new count starts again from 0.
  list->trace.clear();
  list->nOldSelectIndex = 99;
  clickAt(2);
  EXPECT_EQ(list->trace, std::vector<std::string>{"click 2 old 0 new 2"});
  EXPECT_EQ(list->nOldSelectIndex, 2);
}

// Every item object carries an item component: a click over one without fails, where a
// null component would be read.
TEST_F(Lists, AClickOverAnItemWithoutItsComponentFails) {
  Ref<GameObject> cam = GameObject::Create("UICamera");
  cam->AddComponent<Camera>();
  list->Data(Entries(30));
  Frame();
  Frame();
  GameObject* broken = list->m_InstantiateItems[3]->gameObject();
  EngineObject::DestroyImmediate(broken->GetComponent<ListItem>().Get());
  Ref<PointerEventData> e = MakeRef<PointerEventData>();
  e->position = Vector2(contentRect->position().x + 5, contentRect->position().y - 5);
  EXPECT_THROW(list->OnPointerClick(e.Get()), NullReferenceException);
}

// A bind may empty the item list (a script function clearing the view): the scroll pass
// ends with the items, never reading past them.
TEST_F(Lists, ABindThatEmptiesTheItemsEndsTheScrollPass) {
  list->Data(Entries(1000));
  Frame();
  Frame();
  ASSERT_EQ(list->m_InstantiateItems.size(), 18u);
  int after = 0;
  list->onBind = [&](int index) {
    if (list->m_InstantiateItems.empty()) ++after;
    if (index >= 18) list->m_InstantiateItems.clear();
  };
  ScrollTo(5 * 110);
  Frame();
  EXPECT_TRUE(list->m_InstantiateItems.empty());
  EXPECT_EQ(after, 0);  // nothing is bound once they are gone
}

// Without a template the cell is the 100-unit default; the gap-inclusive extent has nothing
// to measure.
TEST_F(Lists, WithoutATemplateTheCellIsTheDefaultAndItsExtentFails) {
  list->SetCellTransform(nullptr);
  EXPECT_EQ(list->CellRect(), Vector2(100, 100));
  EXPECT_FLOAT_EQ(list->CellScale(), 100);
  EXPECT_THROW(list->CellScaleWithGap(), NullReferenceException);
}

}  // namespace list_box_test

namespace list_box_defaults_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Before any quality level is set, lists are shown while created and budgeted in 5 ms; a
// reset puts back what a test or the quality level changed.
TEST(ListDefaults, AResetPutsBackTheClassWideDefaults) {
  ListBox::bShowListOnCreate = false;
  ListBox::nListBoxStaticBreakTime = 40;
  ProcessState::ResetAll();
  EXPECT_TRUE(ListBox::bShowListOnCreate);
  EXPECT_FLOAT_EQ(ListBox::nListBoxStaticBreakTime, 5);
}

}  // namespace list_box_defaults_test
