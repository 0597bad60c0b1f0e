// The script-driven list: settings kept until initialisation, the page from an item size,
// SetPage, jumps and paging, clearing, and the script functions' arguments with the script
// stack left as it was, also when a script function fails.
#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/ui/ScrollRect.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDLL.h"
#include "tests/support/LogCapture.h"
#include "ui/EventTriggerListener.h"
#include "ui/lists/LuaListBox.h"

namespace lua_list_box_test {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Each entry is its own index boxed as an int32, so Entries(4) holds 0, 1, 2, 3. In the script
// tests the index and the data of an update line are therefore the same number, as in "update
// userdata 2 2".
Ref<ObjectList> Entries(int n) {
  Ref<ObjectList> l = MakeRef<ObjectList>();
  for (int i = 0; i < n; ++i) l->items.push_back(Box(int32_t{i}));
  return l;
}

// Shared scene for the list tests: a 640 x 440 view with a ScrollRect and a content rect anchored
// and pivoted at its top left corner. With that pivot, scrolling forward shows as a growing
// positive y in a vertical list and a falling negative x in a horizontal one, which the jump and
// end tests rely on. A test must assign list itself, since the list's settings have to be made in
// a different order from test to test.
class ScriptLists : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    Engine::Reset();
    view = GameObject::Create("Scroll");
    viewRect = static_cast<RectTransform*>(view->AddComponent<RectTransform>().Get());
    viewRect->SetSizeDelta(Vector2(640, 440));
    scroll = view->AddComponent<ScrollRect>();
    content = GameObject::Create("Content");
    contentRect = static_cast<RectTransform*>(content->AddComponent<RectTransform>().Get());
    contentRect->SetAnchorMin(Vector2(0, 1));
    contentRect->SetAnchorMax(Vector2(0, 1));
    contentRect->SetPivot(Vector2(0, 1));
    content->transform()->SetParent(view->transform(), false);
    scroll->content = Ref<RectTransform>(contentRect);
  }
  void TearDown() override { Engine::Reset(); }
  Ref<LuaListBox> MakeList() { return content->AddComponent<LuaListBox>(); }
  void Frame() { Engine::Frame(0.02f); }
  // Runs frames until the list drops bStartItem, its sign that items are still being made. The
  // bound of 50 frames turns a list that does not finish into a failed check instead of an endless
  // loop. It reads list, so MakeList must have been stored there first.
  void Settle() {
    for (int i = 0; i < 50 && list->bStartItem; ++i) Frame();
  }

  // Declared before scoped, which takes a reference to it: members are built in this order and
  // destroyed in reverse, so the clock outlives its scope.
  ManualClock clock;
  ScopedClock scoped{clock};
  Ref<GameObject> view, content;
  RectTransform* viewRect = nullptr;
  RectTransform* contentRect = nullptr;
  Ref<ScrollRect> scroll;
  Ref<LuaListBox> list;
};

TEST_F(ScriptLists, SettingsGivenBeforeInitialisationApplyWhenItComes) {
  content->SetActive(false);  // the creation hook waits for the object to become active
  list = MakeList();
  ASSERT_FALSE(list->bAwakeInit);
  list->SetItemSize(200, 80);
  list->SetHorizontalDire();
  list->Data(Entries(40));
  EXPECT_TRUE(list->bSetItemWH);
  EXPECT_TRUE(list->bSetData);
  // Until initialisation the two flags above are the only trace of the settings; no template
  // object exists yet.
  EXPECT_FALSE(Alive(list->m_Cell));
  content->SetActive(true);
  ASSERT_TRUE(list->bAwakeInit);
  EXPECT_EQ(list->direction, ListBox::Direction::Horizontal);
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  ASSERT_TRUE(Alive(list->m_Cell));
  EXPECT_EQ(list->m_Cell->sizeDelta(), Vector2(200, 80));
  // The template hangs under the view and not under the content, so it does not count among the
  // content's children.
  EXPECT_EQ(list->m_Cell->transform()->parent(), view->transform());
  EXPECT_TRUE(list->m_Cell->gameObject()->GetComponent<LuaListItem>());
  EXPECT_EQ(list->m_Page, Vector2(5, 3));  // 440 / 80 rows, 640 / 200 columns
  EXPECT_TRUE(list->bStartItem);
  Settle();
  // Far fewer than the 40 entries given: the number of item objects follows the page, not the
  // length of the data.
  EXPECT_EQ(list->m_InstantiateItems.size(), 25u);  // 5 rows x (3 + 2) columns
  EXPECT_EQ(list->m_InstantiateItems[0]->sizeDelta(), Vector2(200, 80));
}

TEST_F(ScriptLists, ThePageFollowsTheItemSize) {
  // Columns are counted by the full pitch of 210, item plus gap. A view of 620 would just hold
  // three items with two gaps between them (3 * 200 + 2 * 10), yet 620 / 210 = 2.95 gives 2,
  // because the last column needs its gap too. An item wider than the view (640 / 710) still gets
  // one column instead of zero.
  struct Case {
    float viewWidth, itemWidth;
    float columns;
  } cases[] = {{640, 200, 3}, {620, 200, 2}, {640, 700, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewWidth + c.itemWidth);
    viewRect->SetSizeDelta(Vector2(c.viewWidth, 440));
    // A new host per case, so that no page known from an earlier size can affect the next one.
    Ref<GameObject> host = GameObject::Create("Host");
    host->AddComponent<RectTransform>();
    host->transform()->SetParent(view->transform(), false);
    Ref<LuaListBox> l = host->AddComponent<LuaListBox>();
    l->SetGap(Vector2(10, 10));
    l->SetItemSize(c.itemWidth, 100);
    EXPECT_EQ(l->m_Page.y, c.columns);
    EXPECT_EQ(l->m_Page.x, 4);  // ceil(430 / 110)
    // Once the size is known, the initial page is the computed one; a later SetPage can make the
    // two differ.
    EXPECT_EQ(l->m_InitPage, l->m_Page);
    // Removes the host at once, so the hosts of earlier cases do not pile up under the view.
    EngineObject::DestroyImmediate(host.Get());
  }
}

TEST_F(ScriptLists, SetPageSetsThePageOnlyUntilItIsKnown) {
  list = MakeList();
  list->SetPage(0, 0);
  // A page of (0, 0) is the state that counts as not known yet, which is why the next SetPage call
  // can still fill it in.
  EXPECT_EQ(list->m_Page, Vector2(0, 0));
  EXPECT_EQ(list->itemRowX, 0);
  list->SetPage(4, 2);  // no page yet: this is the page
  EXPECT_EQ(list->m_Page, Vector2(4, 2));
  EXPECT_EQ(list->m_InitPage, Vector2(0, 0));
  list->SetItemSize(200, 100);
  // Kept as a value and not written out as numbers: what matters is that the call below leaves the
  // computed page alone.
  const Vector2 page = list->m_Page;
  list->SetPage(4, 2);  // known now: only the initial page changes
  EXPECT_EQ(list->m_Page, page);
  EXPECT_EQ(list->m_InitPage, Vector2(4, 2));
  EXPECT_EQ(list->itemRowX, 4);
  EXPECT_EQ(list->itemClowY, 2);
  list->SetPage(0, 0);  // nothing but the asked counts
  EXPECT_EQ(list->m_InitPage, Vector2(4, 2));
  // The asked counts and the initial page part ways here: itemRowX follows even a zero, while
  // m_InitPage keeps its last real value of (4, 2).
  EXPECT_EQ(list->itemRowX, 0);
}

TEST_F(ScriptLists, JumpsEndTestAndPaging) {
  list = MakeList();
  list->SetItemSize(100, 40);
  list->SetGap(Vector2(0, 10));
  // Written straight into the field because SetPage no longer changes a known page. With two
  // columns index 7 falls in row 7 / 2 = 3, and at a pitch of 40 + 10 that row starts at 150.
  list->m_Page = Vector2(4, 2);
  list->SetShowIndex(7);  // row 3 of two columns, pitch 50
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 150);

  contentRect->SetAnchoredPosition(Vector2(0, 130));
  list->MoveToPageIndex(false);
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 150);
  contentRect->SetAnchoredPosition(Vector2(0, 130));
  list->MoveToPageIndex(true);
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 100);

  // A horizontal list 500 wide with content 1200 wide ends from x -699 on.
  viewRect->SetSizeDelta(Vector2(500, 440));
  list->SetHorizontalDire();
  contentRect->SetSizeDelta(Vector2(1200, 440));
  // The content can travel 1200 - 500 = 700 to the left, and the end is reported one unit before
  // that. So -698 is still short of it, -699 is the first position that counts, and being dragged
  // past the end at -800 counts as well.
  struct Case {
    float x;
    bool end;
  } cases[] = {{0, false}, {-698, false}, {-699, true}, {-800, true}};
  for (const Case& c : cases) {
    contentRect->SetAnchoredPosition(Vector2(c.x, 0));
    EXPECT_EQ(list->IsEnd(), c.end) << c.x;
  }

  // Drag paging: the scroll view stops coasting and snaps to whole lines after a drag.
  list->direction = ListBox::Direction::Vertical;
  list->SetScrollPage();
  EXPECT_FALSE(scroll->inertia);
  Ref<PointerEventData> e = MakeRef<PointerEventData>();
  // The event data carries no movement of its own, so the direction has to come from where the
  // content stands at the two events. It goes from 20 to 130, a rise, hence forward to the next
  // line at 150 and not back to 100.
  contentRect->SetAnchoredPosition(Vector2(0, 20));
  EventTriggerListener::Get(view.Get(), EventTriggerType::BeginDrag, true)->Raise(e);
  contentRect->SetAnchoredPosition(Vector2(0, 130));  // moved up: forward
  EventTriggerListener::Get(view.Get(), EventTriggerType::EndDrag, true)->Raise(e);
  EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 150);
}

TEST_F(ScriptLists, ClearListForgetsEveryObjectAndANewSizeBuildsAFreshTemplate) {
  list = MakeList();
  list->SetItemSize(200, 100);
  list->Data(Entries(30));
  Settle();
  // Going from 30 entries to 2 leaves surplus items in the pool, so ClearList has to deal with
  // shown and pooled objects in one call.
  list->Data(Entries(2));  // some go to the pool
  Settle();
  ASSERT_GT(list->pool.Count(), 0);
  Ref<RectTransform> oldCell = list->m_Cell;
  // A copy of the references, because ClearList empties the list's own vector and the old items
  // must still be checked afterwards.
  std::vector<Ref<RectTransform>> items = list->m_InstantiateItems;
  list->ClearList();
  // One frame passes before the checks, so that objects whose destruction waits for the end of the
  // frame are gone too.
  Frame();
  EXPECT_FALSE(Alive(oldCell));
  EXPECT_FALSE(Alive(list->m_Cell));
  for (auto& it : items) EXPECT_FALSE(Alive(it));
  EXPECT_EQ(content->transform()->childCount(), 0);
  EXPECT_TRUE(list->m_InstantiateItems.empty());
  EXPECT_EQ(list->pool.Count(), 0);
  // Data without a template makes nothing and finishes.
  list->Data(Entries(5));
  Settle();
  // Settle also returns after 50 frames, so this check tells a list that really finished from one
  // that merely ran out of frames.
  EXPECT_FALSE(list->bStartItem);
  EXPECT_TRUE(list->m_InstantiateItems.empty());

  list->SetItemSize(150, 60);
  ASSERT_TRUE(Alive(list->m_Cell));
  EXPECT_NE(list->m_Cell, oldCell);
  EXPECT_EQ(list->m_Cell->sizeDelta(), Vector2(150, 60));
  list->Data(Entries(5));
  Settle();
  EXPECT_EQ(list->m_InstantiateItems.size(), 5u);
}

// The page divides the view by a cell and its gap: a cell that is not longer than nothing
// is refused before anything changes, also before initialisation.
TEST_F(ScriptLists, ACellWithoutExtentIsRefused) {
  // What counts is item plus gap on each axis, and the sum must be above zero. Width 0 with gap 5
  // gives 5 and is taken, as is height -20 with gap 30, which gives 10; width -10 with gap 5 gives
  // -5 and is refused. The NaN row matters because NaN fails every ordering comparison, so a test
  // for "zero or less" alone would let it through.
  struct Case {
    float w, h;
    Vector2 gap;
    bool taken;
  } cases[] = {
      {200, 100, {0, 0}, true},     {0, 100, {0, 0}, false},  {200, 0, {0, 0}, false},
      {0, 100, {5, 0}, true},       {-10, 100, {5, 5}, false}, {200, std::nanf(""), {0, 0}, false},
      {200, -20, {0, 30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " gap " << c.gap.x << "," << c.gap.y);
    for (bool initialised : {false, true}) {
      // Called by hand so that each combination starts from a reset engine and a new content
      // object; the fixture's own SetUp and TearDown still run around the whole test.
      SetUp();
      // With the content inactive the list stays uninitialised, so a refusal has to come from the
      // setter itself and not from the later set-up of the page.
      if (!initialised) content->SetActive(false);
      list = MakeList();
      list->SetGap(c.gap);
      const Vector2 page = list->m_Page;
      if (c.taken) {
        EXPECT_NO_THROW(list->SetItemSize(c.w, c.h));
      } else {
        EXPECT_THROW(list->SetItemSize(c.w, c.h), ArgumentException);
        EXPECT_EQ(list->m_Page, page);
        // A refused size must not be marked as pending either, or initialisation would pick it up
        // later.
        EXPECT_FALSE(list->bSetItemWH);
        EXPECT_FALSE(Alive(list->m_Cell));
      }
      TearDown();
    }
  }
}

// A click reaches the item's script functions through its LuaListItem; an item object
// that lost it fails the click instead of reading a null component.
TEST_F(ScriptLists, AClickOnAnItemWithoutItsScriptComponentFails) {
  Ref<GameObject> cam = GameObject::Create("UICamera");
  cam->AddComponent<Camera>();
  list = MakeList();
  list->SetItemSize(200, 100);
  list->Data(Entries(8));
  Settle();
  ASSERT_FALSE(list->m_InstantiateItems.empty());
  GameObject* first = list->m_InstantiateItems[0]->gameObject();
  Ref<LuaListItem> li = first->GetComponent<LuaListItem>();
  // Removed immediately and not at the end of the frame, so the click below already finds the
  // component missing.
  EngineObject::DestroyImmediate(li.Get());
  first->AddComponent<ListItem>();  // a plain item component: the view's own click test passes
  Ref<PointerEventData> e = MakeRef<PointerEventData>();
  const Vector2 a = list->m_InstantiateItems[0]->anchoredPosition();
  // A point 5 to the right of and 5 below the first item's anchored position, well inside a 200 x
  // 100 cell. The 5 is subtracted from y because the rows run downwards.
  e->position = Vector2(contentRect->position().x + a.x + 5, contentRect->position().y + a.y - 5);
  EXPECT_THROW(list->OnPointerClick(e.Get()), NullReferenceException);
}

// The script side: each function logs what it got; "bad" raises an error.
class ScriptCalls : public ScriptLists {
 protected:
  // The base set-up comes first because it resets the engine. A fatal failure of the Lua chunk
  // ends SetUp here, and the test body is then skipped.
  void SetUp() override {
    ScriptLists::SetUp();
    host = MakeRef<Korvalith::KorvalithState>();
    L = host->L();
    // The functions log types instead of values for items, since the text of a userdata holds an
    // address that changes from run to run. For onSelect and onDestroy, select('#', ...) logs how
    // many arguments came, so a surplus one would show up; the extra brackets in (...) cut the
    // list to its first value.
    ASSERT_EQ(luaL_dostring(L,
                            "calls = {}\n"
                            "local function put(s) calls[#calls + 1] = s end\n"
                            "local function kind(v) return v == nil and 'nil' or type(v) end\n"
                            "function create(item) put('create ' .. kind(item)) end\n"
                            "function update(item, index, data, noUpdate, selected)\n"
                            "  put(string.format('update %s %s %s %s %s', kind(item), tostring(index), tostring(data),\n"
                            "      tostring(noUpdate), tostring(selected))) end\n"
                            "function click(item, index, old, new)\n"
                            "  put(string.format('click %s %s %s %s', kind(item), tostring(index), tostring(old),\n"
                            "      tostring(new))) end\n"
                            "function onSelect(...) put('select ' .. select('#', ...) .. ' ' .. tostring((...))) end\n"
                            "function onDestroy(...) put('destroy ' .. select('#', ...) .. ' ' .. kind((...))) end\n"
                            "function bad() error('boom') end\n"),
              0);
  }
  // The order matters: the list and the engine's objects go first, while the Lua state that owns
  // their script functions still exists, and the state is disposed last. The base TearDown is not
  // called because its one step, the engine reset, is done here.
  void TearDown() override {
    list.Reset();
    Engine::Reset();
    host->Dispose();
  }
  Ref<Korvalith::LuaFunction> Fn(const char* name) { return host->getFunction(name); }
  // Returns what was logged since the last call and empties the log, so each check sees only its
  // own step. Every push is matched by a pop, which leaves the stack height as found; the tests
  // compare that height around it.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    lua_getglobal(L, "calls");
    const int n = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= n; ++i) {
      lua_rawgeti(L, -1, i);
      // The string is copied into the vector before the pop, since Lua may free the text once it
      // has left the stack.
      out.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // A new table under the same global name is enough, because put looks up calls anew each time
    // it runs.
    luaL_dostring(L, "calls = {}");
    return out;
  }
  Ref<Korvalith::KorvalithState> host;
  lua_State* L = nullptr;
};

TEST_F(ScriptCalls, EachFunctionGetsItsArgumentsAndTheStackIsLeftAsItWas) {
  Ref<GameObject> go = GameObject::Create("Item");
  Ref<LuaListItem> item = go->AddComponent<LuaListItem>();
  item->SetUpdateHandle(Fn("update"));
  item->SetClickHandle(Fn("click"));
  item->SetSelectHandle(Fn("onSelect"));
  item->SetDestroyHandle(Fn("onDestroy"));
  lua_pushinteger(L, 42);  // something of the caller's on the stack
  const int top = lua_gettop(L);
  // The arguments differ from one another so that a swapped pair would show. In the click row the
  // old data 1 comes before the new data 40, and missing data arrives in the script as nil.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* logged;
  } cases[] = {
      {"update", [&] { item->OnUpdateItem(3, Box(int32_t{30}), true, false); }, "update userdata 3 30 true false"},
      {"click", [&] { item->OnClickItem(4, Box(int32_t{1}), Box(int32_t{40})); }, "click userdata 4 1 40"},
      {"click without data", [&] { item->OnClickItem(0, nullptr, nullptr); }, "click userdata 0 nil nil"},
      {"select", [&] { item->onSelectItem(false); }, "select 1 false"},
      {"destroy", [&] { item->onDestroyItem(); }, "destroy 1 userdata"},
  };
  for (const Case& c : cases) {
    c.call();
    // Checked before Calls, so the height is the one the item's function left behind.
    EXPECT_EQ(lua_gettop(L), top) << c.what;
    EXPECT_EQ(Calls(), std::vector<std::string>{c.logged}) << c.what;
  }
  // A failing function is logged, and the stack is still as it was.
  OvyraTest::LogCapture log;
  item->SetUpdateHandle(Fn("bad"));
  item->SetSelectHandle(nullptr);
  item->OnUpdateItem(0, nullptr, false, false);
  item->onSelectItem(true);  // unset: nothing
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(Calls().empty());
  // The height alone could hide a value that was popped and replaced, so the caller's 42 is read
  // back as well.
  EXPECT_EQ(lua_tointeger(L, top), 42);
  lua_settop(L, 0);
}

TEST_F(ScriptCalls, TheListCallsCreateUpdateClickAndDestroyInOrder) {
  list = MakeList();
  list->SetItemSize(200, 100);
  list->SetItemCreateHandle(Fn("create"));
  // The template's item functions travel with every copy only when the create function
  // sets them; here they are set on each item as it appears.
  list->Data(Entries(4));
  Frame();  // creates the four and binds them
  // Only create lines appear although the items are bound as well, since no update function is set
  // on them yet.
  std::vector<std::string> got = Calls();
  ASSERT_EQ(got.size(), 4u);
  for (const std::string& s : got) EXPECT_EQ(s, "create userdata");
  for (auto& it : list->m_InstantiateItems) {
    Ref<LuaListItem> li = it->gameObject()->GetComponent<LuaListItem>();
    li->SetUpdateHandle(Fn("update"));
    li->SetDestroyHandle(Fn("onDestroy"));
  }
  // Marks index 2 as selected, which shows as the last argument of its update line. It is not
  // reset, so the third item comes back selected when the list grows again below.
  list->nOldSelectIndex = 2;
  list->FreshFixCountData();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"update userdata 0 0 false false", "update userdata 1 1 false false",
                                               "update userdata 2 2 false true", "update userdata 3 3 false false"}));
  EXPECT_EQ(list->m_InstantiateItems[3]->gameObject()->GetComponent<LuaListItem>()->IndexInData, 3);
  Settle();
  // Throws away whatever settling logged, so that the next check starts from an empty log.
  Calls();
  // Shrinking: destroy calls from the last, then a reused item gets create again and keeps
  // its functions.
  list->Data(Entries(2));
  Settle();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"destroy 1 userdata", "destroy 1 userdata",
                                               "update userdata 0 0 false false", "update userdata 1 1 false false"}));
  list->Data(Entries(3));
  Settle();
  // The update line for index 2 proves the reuse: a newly made item would have no update function
  // and would log its create line alone.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"create userdata", "update userdata 0 0 false false",
                                               "update userdata 1 1 false false", "update userdata 2 2 false true"}));
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace lua_list_box_test
