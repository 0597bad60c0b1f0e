// Lists of items with differing heights: heights learnt from the items and kept in the
// entries' script tables, jumps to an entry and to a new end, and heights measured from the
// items' first children and kept as measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/Clock.h"
#include "engine/core/Collections.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"
#include "tests/support/LogCapture.h"
#include "ui/lists/ListBoxVHeight.h"

namespace list_heights_test {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::LuaTable;

// The update function sizes an item to its entry's "h".
class SizedByEntry final : public ListBoxVHeight {
 public:
  // Counts the update calls, so a test can prove that a known height needs none.
  int updates = 0;

 protected:
  // An entry that is no table, or an item without a layout rectangle, keeps its size; the base
  // update runs in either case, after the resize.
  void onUpdateItem(int index, GameObject* item, const Ref<Object>& data, bool bNoUpdate) override {
    ++updates;
    auto* t = dynamic_cast<LuaTable*>(data.Get());
    auto* r = const_cast<RectTransform*>(RectTransform::Of(item->transform()));
    if (t && r) r->SetSizeDelta(Vector2(300, static_cast<float>(Unbox<double>(t->Get(std::string("h"))))));
    LuaListBox::onUpdateItem(index, item, data, bNoUpdate);
  }
};

// Items get one child on creation; the update function sizes that child to the entry.
class MeasuredChild final : public ListBoxUnequalHeight {
 public:
  // One line per update call, "<index> item" or "<index> template", the latter when bNoUpdate is
  // set.
  std::vector<std::string> trace;

 protected:
  // The list measures an item by its first child, so the child has to be in place before the first
  // update sizes it.
  void onCreateItem(GameObject* item) override {
    Ref<GameObject> child = GameObject::Create("Body");
    child->AddComponent<RectTransform>();
    child->transform()->SetParent(item->transform(), false);
  }
  // The call is traced even when the item has no child and nothing is sized. Otherwise the child,
  // which is measured, and the item itself both take the entry's height.
  void onUpdateItem(int index, GameObject* item, const Ref<Object>& data, bool bNoUpdate) override {
    trace.push_back(std::to_string(index) + (bNoUpdate ? " template" : " item"));
    if (item->transform()->childCount() == 0) return;
    auto* r = const_cast<RectTransform*>(RectTransform::Of(item->transform()->GetChild(0)));
    r->SetSizeDelta(Vector2(300, Unbox<float>(data)));
    auto* own = const_cast<RectTransform*>(RectTransform::Of(item->transform()));
    own->SetSizeDelta(Vector2(300, Unbox<float>(data)));
  }
};

// Builds a 300 by 689 view whose content hangs from its top left corner. A content y of 240
// therefore means scrolled down by 240, while items lie at negative y. The lists here fill
// themselves within Data, so most tests check the result without stepping a frame.
class Heights : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    // The entry tables are made with this host, so it has to exist before Tables is called.
    host = MakeRef<Korvalith::KorvalithState>();
    view = GameObject::Create("Scroll");
    auto* vr = static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get());
    vr->SetSizeDelta(Vector2(300, 689));
    view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    contentRect = static_cast<RectTransform*>(content->AddComponent<RectTransform>().Get());
    contentRect->SetAnchorMin(Vector2(0, 1));
    contentRect->SetAnchorMax(Vector2(0, 1));
    contentRect->SetPivot(Vector2(0, 1));
    content->transform()->SetParent(view->transform(), false);
  }
  void TearDown() override {
    // The engine is reset while the script host still lives, because lists may hold tables that
    // belong to it.
    Engine::Reset();
    host->Dispose();
  }
  // Entry tables with the given heights in "h".
  Ref<ObjectList> Tables(const std::vector<double>& hs) {
    Ref<ObjectList> l = MakeRef<ObjectList>();
    for (double h : hs) {
      Ref<LuaTable> t = MakeRef<LuaTable>(host);
      // Boxed as a double, the type SizedByEntry unboxes.
      t->Set(std::string("h"), Box(h));
      l->items.push_back(t);
    }
    return l;
  }
  Ref<ObjectList> Floats(const std::vector<float>& hs) {
    Ref<ObjectList> l = MakeRef<ObjectList>();
    // Boxed as a float, the type MeasuredChild unboxes for its sizes.
    for (float h : hs) l->items.push_back(Box(h));
    return l;
  }
  // The template's height becomes the list's default for entries whose height isn't known. The
  // cell goes under the view, beside the content, so that it isn't among the content's children.
  void SetTemplate(ListBox* list, float h) {
    Ref<GameObject> cell = GameObject::Create("Cell");
    auto* r = static_cast<RectTransform*>(cell->AddComponent<RectTransform>().Get());
    r->SetSizeDelta(Vector2(300, h));
    cell->AddComponent<LuaListItem>();
    cell->transform()->SetParent(view->transform(), false);
    list->SetCellTransform(r);
  }
  void Frame() { Engine::Frame(0.02f); }
  // Gives null when the entry is not a script table.
  static LuaTable* TableAt(ListBox* l, int i) { return dynamic_cast<LuaTable*>(l->m_Datas->GetItem(i).Get()); }
  void ScrollTo(float y) { contentRect->SetAnchoredPosition(Vector2(0, y)); }

  ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed before it.
  ScopedClock scoped{clock};
  Ref<Korvalith::KorvalithState> host;
  Ref<GameObject> view, content;
  RectTransform* contentRect = nullptr;
};

// Three entries of 100 take 300 of the 689 units. A full view would need 1 + ceil(689 / 100) = 8
// items, but the short data keep it to one item per entry and one spare.
TEST_F(Heights, ThreeEntriesFillTheViewWithOneHiddenBuffer) {
  Ref<SizedByEntry> list = content->AddComponent<SizedByEntry>();
  EXPECT_FLOAT_EQ(list->nDefaultItemHeight(), 106);  // no template yet
  EXPECT_EQ(list->GetPageScale(), 1);
  EXPECT_FLOAT_EQ(list->nViewHeight, 689);
  SetTemplate(list.Get(), 100);
  list->Data(Tables({100, 100, 100}));
  EXPECT_EQ(list->displayCount, 3);
  ASSERT_EQ(list->m_InstantiateItems.size(), 4u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(list->m_InstantiateItems[p]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(list->m_InstantiateItems[p]->anchoredPosition().y, -100.0f * static_cast<float>(p));
  }
  EXPECT_FALSE(list->m_InstantiateItems[3]->gameObject()->activeSelf());
  // The spare is hidden but still placed, right where the third entry ends.
  EXPECT_FLOAT_EQ(list->m_InstantiateItems[3]->anchoredPosition().y, -300);
  EXPECT_FLOAT_EQ(contentRect->sizeDelta().y, 300);
  // Content shorter than the view leaves nothing to scroll, and the limit is 0 rather than 300 -
  // 689.
  EXPECT_FLOAT_EQ(list->MaxPrevPos(), 0);
  // Each bound entry now carries its measured height.
  LuaTable* t = TableAt(list.Get(), 1);
  EXPECT_DOUBLE_EQ(Unbox<double>(t->Get(std::string("nRealHeight"))), 100);
  EXPECT_TRUE(Unbox<bool>(t->Get(std::string("bSetHeight"))));
}

// With updates on set turned off, an item's height can come only from its entry's table or from
// the default. The "h" of 80 shows up nowhere, because only the update function reads it.
TEST_F(Heights, AKnownHeightIsUsedWithoutTheUpdateCall) {
  Ref<SizedByEntry> list = content->AddComponent<SizedByEntry>();
  SetTemplate(list.Get(), 100);
  // Has to be set before Data, which binds the items at once.
  list->bUpdateOnSet = false;
  Ref<ObjectList> data = Tables({80, 80});
  auto* t0 = dynamic_cast<LuaTable*>(data->items[0].Get());
  t0->Set(std::string("nRealHeight"), Box(std::string("50")));  // scripts may preset it as text
  t0->Set(std::string("bSetHeight"), Box(true));
  list->Data(data);
  EXPECT_EQ(list->updates, 0);
  EXPECT_FLOAT_EQ(list->m_InstantiateItems[0]->sizeDelta().y, 50);
  EXPECT_FLOAT_EQ(list->m_InstantiateItems[1]->sizeDelta().y, 100);  // unknown: the default
  EXPECT_FLOAT_EQ(list->m_InstantiateItems[1]->anchoredPosition().y, -50);
  // The preset 50 and the default 100 add up to 150, and the second item starts at -50, where the
  // first ends.
  EXPECT_FLOAT_EQ(contentRect->sizeDelta().y, 150);
}

TEST_F(Heights, JumpsToAnEntryAndToANewEnd) {
  Ref<SizedByEntry> list = content->AddComponent<SizedByEntry>();
  SetTemplate(list.Get(), 120);
  Ref<ObjectList> data = Tables(std::vector<double>(40, 120));
  list->Data(data);
  const int n = 40;
  ASSERT_EQ(list->m_InstantiateItems.size(), 7u);  // 1 + ceil(689 / 120)

  // Out of range changes nothing but the last count.
  list->nLastCount = 7;
  ScrollTo(33);
  // Both ends of the range are tried: 40 is the first index past the last entry, and -1 lies below
  // the first.
  list->SetShowIndex(n);
  list->SetShowIndex(-1);
  EXPECT_EQ(list->nLastCount, n);
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 33);
  EXPECT_EQ(list->m_CurrentIndex, 0);
  ScrollTo(0);

  list->SetShowIndex(n - 1);
  const float height = contentRect->sizeDelta().y;
  EXPECT_FLOAT_EQ(height, 40 * 120);
  // Entry 39 starts at 4680, but the offset stops at 4800 - 689 = 4111, where the content's end
  // meets the view's.
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, height - list->nViewHeight);
  // The window holds the last entry, in order, each item placed under the one before.
  const int first = list->m_CurrentIndex;
  // Seven items ending at entry 40 make the first one 33, with tops from -3960 down to -4680.
  EXPECT_EQ(first + static_cast<int>(list->m_InstantiateItems.size()), n);
  for (size_t p = 0; p < list->m_InstantiateItems.size(); ++p) {
    RectTransform* it = list->m_InstantiateItems[p].Get();
    EXPECT_EQ(it->gameObject()->GetComponent<ListItem>()->IndexInData, first + static_cast<int>(p));
    EXPECT_FLOAT_EQ(it->anchoredPosition().y, -120.0f * static_cast<float>(first + static_cast<int>(p)));
  }
  // Scripts drop entries while the list stands at its end: the next frame notices, the one
  // after jumps to the new last entry.
  data->items.resize(30);
  Frame();
  EXPECT_TRUE(list->bDirty);
  Frame();
  EXPECT_FALSE(list->bDirty);
  EXPECT_EQ(list->nLastCount, 30);
  // The new end lies at 3600 - 689 = 2911.
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 30 * 120 - list->nViewHeight);
  // Entry 29 is looked for among all items, since its place in the window after the jump is not
  // fixed here.
  bool lastShown = false;
  for (auto& it : list->m_InstantiateItems)
    if (it->gameObject()->activeSelf() && it->gameObject()->GetComponent<ListItem>()->IndexInData == 29) lastShown = true;
  EXPECT_TRUE(lastShown);
}

TEST_F(Heights, MeasuredHeightsKeepTheirFractions) {
  OvyraTest::LogCapture log;
  Ref<MeasuredChild> list = content->AddComponent<MeasuredChild>();
  // A list that measures its items takes no fixed size, and the call must not leave a template
  // cell behind either.
  list->SetItemSize(500, 500);  // no effect
  EXPECT_FALSE(Alive(list->m_Cell));
  std::vector<float> hs(20, 80.7f);
  list->Data(Floats(hs));
  // Every entry has a height as soon as Data returns, including the seven beyond the 13 items; the
  // content height and the jumps need them all.
  ASSERT_EQ(list->dicHeight.size(), 20u);
  EXPECT_FLOAT_EQ(list->dicHeight[0], 80.7f);
  EXPECT_NEAR(contentRect->sizeDelta().y, 20 * 80.7f, 1e-3);
  EXPECT_NEAR(list->GetItemPosByIndex(10), 10 * 80.7f, 1e-3);
  EXPECT_EQ(list->displayCount, 8);  // 8 x 80.7 <= 689 < 9 x 80.7
  EXPECT_EQ(list->m_InstantiateItems.size(), 13u);  // 5 buffer lines + 8
  EXPECT_EQ(list->trace[0], "0 item");
  EXPECT_EQ(list->trace[19], "19 template");  // outside the window: the hidden template
  // Item p sits where the heights before it end.
  for (size_t p = 0; p < list->m_InstantiateItems.size(); ++p)
    EXPECT_NEAR(list->m_InstantiateItems[p]->anchoredPosition().y, -80.7f * static_cast<float>(p), 1e-3);
  EXPECT_TRUE(log.Errors().empty());

  // SetIndex(3) from the top moves down by the first three heights; SetIndex(0) goes back.
  list->SetIndex(3);
  // Three heights of 80.7 make 242.1; rounding each to a whole unit would give 243.
  EXPECT_NEAR(contentRect->anchoredPosition().y, 3 * 80.7f, 1e-3);
  list->SetIndex(0);
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 0);
  // 20 equals the entry count, so it is the first invalid index.
  list->SetIndex(20);  // out of range: nothing
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 0);

  // Empty data remove the items but keep the heights and the content height.
  list->Data(Floats({}));
  EXPECT_TRUE(list->m_InstantiateItems.empty());
  EXPECT_EQ(list->dicHeight.size(), 20u);
  EXPECT_NEAR(contentRect->sizeDelta().y, 20 * 80.7f, 1e-3);
}

// Scrolls down and back up over mixed heights, checking on the way down that each item sits at the
// top of the entry it stands for.
TEST_F(Heights, MeasuredListRecyclesByTheHeightsAndComesBack) {
  Ref<MeasuredChild> list = content->AddComponent<MeasuredChild>();
  std::vector<float> hs;
  // Even entries are 90.25 high and odd ones 50.5, so entry 3 starts at 90.25 + 50.5 + 90.25 =
  // 231.
  for (int i = 0; i < 60; ++i) hs.push_back(i % 2 ? 50.5f : 90.25f);
  list->Data(Floats(hs));
  const size_t N = list->m_InstantiateItems.size();
  for (int step = 1; step <= 60; ++step) {
    // A step of 40 is less than the smallest height, so a frame passes at most one entry's top.
    // The last offset, 2400, stays short of the end at 4222.5 - 689 = 3533.5.
    ScrollTo(40.0f * static_cast<float>(step));
    Frame();
    // Item p shows entry current + p, placed at that entry's top.
    for (size_t p = 0; p < N; ++p) {
      const int e = list->m_CurrentIndex + static_cast<int>(p);
      RectTransform* it = list->m_InstantiateItems[p].Get();
      // An item whose entry would lie past the last one has to be hidden, and its position is then
      // not checked.
      ASSERT_EQ(it->gameObject()->activeSelf(), e < 60) << step << " " << p;
      if (e < 60) {
        EXPECT_NEAR(it->anchoredPosition().y, -list->GetItemPosByIndex(e), 1e-2) << step << " " << p;
      }
    }
  }
  EXPECT_GT(list->m_CurrentIndex, 0);
  // The way back has to undo every recycled line, or the first item would not end at entry 0 and y
  // 0.
  for (int y = 2400; y >= 0; y -= 40) {
    ScrollTo(static_cast<float>(y));
    Frame();
  }
  EXPECT_EQ(list->m_CurrentIndex, 0);
  EXPECT_NEAR(list->m_InstantiateItems[0]->anchoredPosition().y, 0, 1e-3);
}

TEST_F(Heights, MeasuredDataGivenBeforeInitialisationApplyThen) {
  // A component added to an inactive object isn't initialised yet, so Data can only keep the
  // entries; activating the content then measures and lays them out.
  content->SetActive(false);
  Ref<MeasuredChild> list = content->AddComponent<MeasuredChild>();
  list->Data(Floats({40, 60}));
  EXPECT_TRUE(list->dicHeight.empty());
  content->SetActive(true);
  EXPECT_EQ(list->dicHeight.size(), 2u);
  EXPECT_FLOAT_EQ(contentRect->sizeDelta().y, 100);
  // Two entries give two items: this list makes no spare one beyond its data.
  EXPECT_EQ(list->m_InstantiateItems.size(), 2u);
}

TEST_F(Heights, AnObjectWithoutChildrenIsNotMeasured) {
  OvyraTest::LogCapture log;
  // Overrides no create step, so its items stay without the child that measuring needs.
  class Bare final : public ListBoxUnequalHeight {};
  Ref<Bare> list = content->AddComponent<Bare>();
  list->Data(Floats({40}));
  // The entry gets no height at all, not a zero or a default one.
  EXPECT_TRUE(list->dicHeight.empty());
  EXPECT_TRUE(log.Has("calcItemHeight itemTempChildCount == 0"));
}

}  // namespace list_heights_test
