/*
 * Connects the list core's hooks to script functions and adds the set-up that scripts ask for. A
 * hook finds the item's LuaListItem, which passes index, data and selection state on through
 * CallScript, where script errors are logged. Direction, item size and data given before
 * bAwakeInit are kept in fields and flags, and OnInit replays them in that order. The direction
 * and item size decide m_Page, rows in x and columns in y, from which SetLayOutSize and MaxPrevPos
 * work.
 */
#include "ui/lists/LuaListBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaDLL.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::KorvalithObject;
using Korvalith::LuaFunction;

OVYRA_TYPE_IMPL(LuaListItem, ListItem, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LuaListBox, ListBox, "", kGameModule, kTypeNone)

namespace {

// The overloads choose the conversion for each argument in CallScript. They have to stand before
// that template, because a later overload for int or bool would not be found when it is
// instantiated.
void PushArg(lua_State* L, Object* o) { KorvalithObject::pushVar(L, o); }
void PushArg(lua_State* L, const Ref<Object>& o) { KorvalithObject::pushVar(L, o); }
void PushArg(lua_State* L, int v) { KorvalithObject::pushValue(L, static_cast<int32_t>(v)); }
void PushArg(lua_State* L, bool v) { KorvalithObject::pushValue(L, v); }

// Every script function of the lists is called the same way: under the bridge's error
// handler, results dropped and the stack top put back, so a failing script function is
// logged and the list goes on.
template <class... A>
void CallScript(const Ref<LuaFunction>& fn, const A&... args) {
  if (!fn) return;
  // A closed script state cannot run anything, so calls made during a late teardown do nothing.
  Korvalith::KorvalithState* st = fn->state();
  if (!st || st->IsClosed()) return;
  lua_State* L = st->L();
  const int top = lua_gettop(L);
  LuaInterface::PushLuaErrorHandler(L);
  // The handler is pushed first and the arguments go above it: with a top of 5 it sits at 6.
  const int handler = top + 1;
  (PushArg(L, args), ...);
  Ref<LuaFunction> keep = fn;  // the function may replace itself
  try {
    keep->pcall(static_cast<int>(sizeof...(A)), handler);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
  // Removes the handler and whatever the call left, on success and on failure alike.
  lua_settop(L, top);
}


}  // namespace

// ---- items

void LuaListItem::OnUpdateItem(int index, const Ref<Object>& data, bool bNoUpdate, bool bSelecte) {
  CallScript(luaUpdateHandle, static_cast<Object*>(this), index, data, bNoUpdate, bSelecte);
}

void LuaListItem::OnClickItem(int index, const Ref<Object>& oldData, const Ref<Object>& newData) {
  CallScript(luaClickHandle, static_cast<Object*>(this), index, oldData, newData);
}

// Unlike the other three item functions, this one receives no item, only the state.
void LuaListItem::onSelectItem(bool bState) { CallScript(luaSelectHandle, bState); }

void LuaListItem::onDestroyItem() { CallScript(luaDestroyHandle, static_cast<Object*>(this)); }

// Once the handles are reset, CallScript finds null and returns, so later hooks on this item do
// nothing.
void LuaListItem::DropReferences() {
  luaUpdateHandle.Reset();
  luaClickHandle.Reset();
  luaDestroyHandle.Reset();
  luaSelectHandle.Reset();
  ListItem::DropReferences();
}

Ref<Component> LuaListItem::Clone() const {
  // The script handles are not copied: a clone has none until they are set on it.
  Ref<LuaListItem> c(new LuaListItem());
  c->IndexInData = IndexInData;
  return c;
}

// ---- initialisation and deferred settings

void LuaListBox::OnInit() {
  // Vertical is the default, and a deferred horizontal setting overrides it after the base call.
  // Direction precedes size because SetItemSize computes the page by direction, and data come last
  // so that they meet a finished page.
  direction = Direction::Vertical;
  ListBox::OnInit();
  if (bHorizontalDire) SetHorizontalDire();
  if (bSetItemWH) SetItemSize(nInitItemW, nInitItemH);
  if (bSetData) Data(m_Datas);
}

void LuaListBox::Data(const Ref<Object>& data) {
  ListBox::Data(data);
  if (!bAwakeInit) bSetData = true;
}

void LuaListBox::SetHorizontalDire() {
  direction = Direction::Horizontal;
  // Set on each call, so a call made before the scroll view exists is repeated by OnInit.
  bHorizontalDire = true;
  if (Alive(m_ScrollRect)) {
    m_ScrollRect->horizontal = true;
    m_ScrollRect->vertical = false;
  }
}

Transform* LuaListBox::TemplateParent() const {
  if (Alive(m_ScrollRect)) return m_ScrollRect->transform();
  return transform() ? transform()->parent() : nullptr;
}

Vector2 LuaListBox::ViewSize() const {
  if (!Alive(m_ScrollRectRect)) return Vector2(0, 0);
  const Rect r = m_ScrollRectRect->rect();
  return Vector2(r.width, r.height);
}

namespace {
// The page is worked out by dividing the view by a cell and its gap: a cell that is not
// longer than nothing would make it infinite.
void CheckCellExtent(float width, float height, Vector2 gap) {
  // Written as a negated comparison so that NaN is refused too. A negative gap is accepted as long
  // as the sum stays positive.
  if (!(gap.x + width > 0) || !(gap.y + height > 0))
    throw ArgumentException(Format("LuaListBox.SetItemSize: a cell of {0} x {1} with the gap is not positive",
                                   width, height));
}
}  // namespace

void LuaListBox::SetItemSize(float width, float height) {
  // Checked before deferring, so a bad size fails in the caller's own call; the replay checks
  // again with the gap set by then.
  CheckCellExtent(width, height, m_Gap);
  if (!bAwakeInit) {
    bSetItemWH = true;
    nInitItemW = width;
    nInitItemH = height;
    return;
  }
  Ref<GameObject> cell = GameObject::Create("Cell");
  auto* rect = static_cast<RectTransform*>(cell->AddComponent<RectTransform>().Get());
  rect->SetParent(TemplateParent(), false);
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
  rect->SetPivot(Vector2(0.5f, 0.5f));
  rect->SetSizeDelta(Vector2(width, height));
  cell->AddComponent<LuaListItem>();
  SetCellTransform(rect);

  const Vector2 view = ViewSize();
  const float gx = m_Gap.x, gy = m_Gap.y;
  float rows, cols;
  // For a vertical list with a view of 600 x 500, a gap of 10 and cells of 140 x 90, 590 / 150
  // rounds down to 3 columns, which must fit, and 490 / 100 rounds up to 5 rows, so a partly
  // visible row is covered.
  if (direction == Direction::Vertical) {
    cols = std::max(std::floor(std::abs(view.x - gx) / (gx + width)), 1.0f);
    rows = std::ceil(std::abs(view.y - gy) / (gy + height));
  } else {
    rows = std::floor(std::abs(view.y - gy) / (gy + height));
    cols = std::floor(std::abs(view.x - gx) / (gx + width));
  }
  // Items taller (or wider) than the view still get a line of their own.
  if (!(rows >= 1)) rows = 1;
  if (!(cols >= 1)) cols = 1;
  m_Page = m_InitPage = Vector2(rows, cols);
}

void LuaListBox::SetLayOutSize() {
  if (!Alive(m_Cell) || !Alive(m_ScrollRectRect)) return;
  const Vector2 view = ViewSize();
  Vector2 size = m_Cell->sizeDelta();
  if (direction == Direction::Vertical) {
    const float cols = std::max(m_Page.y, 1.0f);
    // Shares the width left after the gaps: 620 with 3 columns and a gap of 10 gives 200 each.
    size.x = (view.x - (cols - 1) * m_Gap.x) / cols;
  } else {
    const float rows = std::max(m_Page.x, 1.0f);
    size.y = (view.y - (rows - 1) * m_Gap.y) / rows;
  }
  m_Cell->SetSizeDelta(size);
}

void LuaListBox::SetPage(int x, int y) {
  // Stored even when both are 0, which makes MaxPrevPos go back to m_Page.
  itemRowX = x;
  itemClowY = y;
  if (x == 0 && y == 0) return;
  // A page already worked out stays in force and the counts go only to m_InitPage, where 0 keeps
  // the old side: (5, 3) with SetPage(0, 4) becomes (5, 4).
  if (m_Page.x > 0 && m_Page.y > 0) {
    m_InitPage = Vector2(x != 0 ? static_cast<float>(x) : m_InitPage.x, y != 0 ? static_cast<float>(y) : m_InitPage.y);
    return;
  }
  if (direction == Direction::Vertical)
    x = std::max(x, static_cast<int>(m_Page.x));
  else
    y = std::max(y, static_cast<int>(m_Page.y));
  m_Page = Vector2(x != 0 ? static_cast<float>(x) : m_Page.x, y != 0 ? static_cast<float>(y) : m_Page.y);
}

// ---- hooks

void LuaListBox::onCreateItem(GameObject* item) {
  if (!luaCreateHandle) return;
  CallScript(luaCreateHandle, static_cast<Object*>(item->GetComponent<LuaListItem>().Get()));
}

void LuaListBox::onUpdateItem(int index, GameObject* item, const Ref<Object>& data, bool bNoUpdate) {
  Ref<LuaListItem> li = item->GetComponent<LuaListItem>();
  if (!li) return;
  li->OnUpdateItem(index, data, bNoUpdate, index == nOldSelectIndex);
  // Set after the script call, so during it the item still holds its previous index and the new
  // one arrives as the argument.
  li->IndexInData = index;
}

namespace {
// A click reaches the item's script functions through its LuaListItem: an item object
// without one comes from a template the script built wrong.
Ref<LuaListItem> ClickedItem(GameObject* item) {
  Ref<LuaListItem> li = item ? item->GetComponent<LuaListItem>() : nullptr;
  if (!li) throw NullReferenceException("LuaListBox: the item object has no LuaListItem");
  return li;
}
}  // namespace

void LuaListBox::onClickItem(int index, GameObject* item, const Ref<Object>& oldData, const Ref<Object>& newData) {
  ClickedItem(item)->OnClickItem(index, oldData, newData);
}

void LuaListBox::onSetSelectItem(GameObject* item, bool bState) { ClickedItem(item)->onSelectItem(bState); }

void LuaListBox::onDestroyItem(GameObject* item) {
  // An object without a LuaListItem is passed over here, whereas a click on one throws.
  if (Ref<LuaListItem> li = item->GetComponent<LuaListItem>()) li->onDestroyItem();
}

void LuaListBox::CreateBaseCell() {
  if (Alive(m_Cell)) return;
  Ref<GameObject> cell = GameObject::Create("Cell");
  auto* rect = static_cast<RectTransform*>(cell->AddComponent<RectTransform>().Get());
  rect->SetParent(TemplateParent(), false);
  rect->SetLocalScale(Vector3(1, 1, 1));
  // Anchors and pivot at the top left make an item's negative y its depth below the top, on which
  // the variable-height lists base their sums.
  rect->SetAnchorMin(Vector2(0, 1));
  rect->SetAnchorMax(Vector2(0, 1));
  rect->SetPivot(Vector2(0, 1));
  cell->AddComponent<LuaListItem>();
  SetCellTransform(rect);
  // Runs last, because the create function is handed the LuaListItem of the finished template.
  onCreateItem(cell.Get());
}

// ---- paging by drag

void LuaListBox::SetScrollPage() {
  if (!Alive(m_ScrollRect)) return;
  // Without inertia the content stays where OnEndDrag puts it.
  m_ScrollRect->inertia = false;
  GameObject* go = m_ScrollRect->gameObject();
  // The handlers hold a reference, so the pointer stays valid after the list is destroyed, and
  // Alive then makes them do nothing.
  Ref<LuaListBox> self(this);
  if (Ref<EventTriggerListener> end = EventTriggerListener::Get(go, EventTriggerType::EndDrag))
    end->AddEventListener([self](const Ref<Object>& e) {
      if (Alive(self)) self->OnEndDrag(e);
    });
  if (Ref<EventTriggerListener> begin = EventTriggerListener::Get(go, EventTriggerType::BeginDrag))
    begin->AddEventListener([self](const Ref<Object>& e) {
      if (Alive(self)) self->OnBeginDrag(e);
    });
}

void LuaListBox::OnBeginDrag(const Ref<Object>&) {
  if (Alive(m_Rect)) begDragPos = m_Rect->anchoredPosition();
}

void LuaListBox::OnEndDrag(const Ref<Object>&) {
  if (!Alive(m_Rect)) return;
  const Vector2 p = m_Rect->anchoredPosition();
  // A drag to the right goes back. Otherwise y decides, and a purely leftward drag leaves y equal
  // and so goes forward.
  if (begDragPos.x < p.x)
    MoveToPageIndex(true);
  else
    MoveToPageIndex(p.y < begDragPos.y);
}

void LuaListBox::MoveToPageIndex(bool isBack) {
  if (!Alive(m_Rect)) return;
  const Vector2 pitch = CellRect();
  Vector2 pos = m_Rect->anchoredPosition();
  if (direction == Direction::Vertical) {
    // With a pitch of 100, a position of 240 goes to 200 when moving back and to 300 when moving
    // forward.
    const float k = isBack ? std::floor(pos.y / pitch.y) : std::ceil(pos.y / pitch.y);
    pos.y = k * pitch.y;
  } else {
    // Positions run negative here. The offset of 1 moves an aligned list by a whole cell: with a
    // pitch of 100, -200 goes back to -100 or on to -300. At either end the position is held at
    // the limit.
    float k;
    if (isBack)
      k = pos.x >= 0 ? 0 : std::ceil((pos.x + 1) / pitch.x);
    else if (pos.x <= -MaxPrevPos())
      k = std::floor(-MaxPrevPos() / pitch.x);
    else
      k = std::floor((pos.x - 1) / pitch.x);
    pos.x = k * pitch.x;
  }
  m_Rect->SetAnchoredPosition(pos);
}

// ---- positions and jumps

float LuaListBox::MaxPrevPos() const {
  const float n = static_cast<float>(DataCount());
  if (direction == Direction::Vertical) {
    const float r = itemRowX != 0 ? static_cast<float>(itemRowX) : m_Page.x;
    // Ten entries in 3 columns make 4 lines, so with 3 rows on the page one line can scroll away.
    // The result is negative when the lines do not fill the page.
    return (std::ceil(n / std::max(m_Page.y, 1.0f)) - r) * CellScale();
  }
  const float c = itemClowY != 0 ? static_cast<float>(itemClowY) : m_Page.y;
  return (std::ceil(n / std::max(m_Page.x, 1.0f)) - c) * CellScale();
}

bool LuaListBox::IsEnd() const {
  if (!Alive(m_Rect) || !Alive(m_ScrollRect)) return false;
  const Rect view = m_ScrollRect->viewportRect();
  const Vector2 content = m_Rect->sizeDelta(), pos = m_Rect->anchoredPosition();
  // One unit of slack absorbs rounding: content of 1000 in a view of 600 counts as at its end from
  // 399.
  if (direction == Direction::Vertical) return pos.y >= content.y - view.height - 1;
  return pos.x <= view.width - content.x + 1;
}

// Only moves the content; the index is not checked and no item is rebound here.
void LuaListBox::SetShowIndex(int nIndex) {
  if (!Alive(m_Rect)) return;
  const Vector2 place = getPosByIndex(nIndex);
  Vector2 pos = m_Rect->anchoredPosition();
  if (direction == Direction::Vertical)
    pos.y = -place.y;  // the row's depth below the top
  else
    pos.x = -place.x;
  m_Rect->SetAnchoredPosition(pos);
}

void LuaListBox::SetInCenter(bool InCenter) {
  b_InCenter = InCenter;
  if (!Alive(m_Rect)) return;
  const Vector2 a = InCenter ? Vector2(0.5f, 0.5f) : Vector2(0, 0.5f);
  m_Rect->SetAnchorMin(a);
  m_Rect->SetAnchorMax(a);
  m_Rect->SetPivot(a);
  if (!InCenter) m_Rect->SetLocalScale(Vector3(1, 1, 1));
  // Anchor and pivot are the same point, so zero puts the content's centre, or the middle of its
  // left edge, on that point of the parent.
  m_Rect->SetAnchoredPosition(Vector2(0, 0));
}

void LuaListBox::ClearList() {
  // The template hangs under the scroll view or the list's parent, so the loop over the list's
  // children need not reach it.
  if (Alive(m_Cell)) EngineObject::Destroy(m_Cell->gameObject());
  m_Cell.Reset();
  if (Transform* t = transform()) {
    // A copy, since detaching a child changes the list being walked.
    const std::vector<Transform*> kids = t->children();
    for (Transform* k : kids) {
      k->SetParent(nullptr, false);
      EngineObject::Destroy(k->gameObject());
    }
  }
  // The items and the pooled ones were children: nothing may name them any more.
  m_InstantiateItems.clear();
  pool.Clear();
  bStartItem = false;
  nStartSetDataIndex = 0;
}

void LuaListBox::DropReferences() {
  luaCreateHandle.Reset();
  ListBox::DropReferences();
}

}  // namespace OvyraExtend
