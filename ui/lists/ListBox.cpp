/*
 * Drives a recycled list: Data stores the entries, sizes the content and raises bStartItem, then
 * the parent's updater calls UpdateList once a frame. While bStartItem is set, CreateStep clones
 * and binds items; after that UpdateShow compares the content position with m_PrevPos and rotates
 * m_InstantiateItems line by line. The position p in that vector stands for data index p +
 * GetPageScale() * m_CurrentIndex, so the vector order, m_PrevPos and m_CurrentIndex must change
 * together. Jumps just move the content, and the next UpdateShow catches up.
 */
#include "ui/lists/ListBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <cassert>

#include "engine/Camera.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/OwnerThread.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(ListItem, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ListBox, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ListBoxUpdate, ScriptBehaviour, "", kGameModule, kTypeNone)

static const bool kListBoxDefaultsKept = ProcessState::KeepDefaults(
    "list statics", ProcessState::Layer::World, ListBox::bShowListOnCreate, ListBox::nListBoxStaticBreakTime);

void ListBox::SetShowListOnCreate(bool v) {
  OVYRA_ASSERT_OWNER_THREAD("ListBox.bShowListOnCreate");
  bShowListOnCreate = v;
}

// OnInit copies this value into nDelayBreakTime, so a change reaches a list only when its OnInit
// runs.
void ListBox::SetStaticBreakTime(float v) {
  OVYRA_ASSERT_OWNER_THREAD("ListBox.nListBoxStaticBreakTime");
  nListBoxStaticBreakTime = v;
}

// Creates a plain ListItem, so a subclass needs its own Clone or its copies lose their type and
// fields.
Ref<Component> ListItem::Clone() const {
  Ref<ListItem> c(new ListItem());
  c->IndexInData = IndexInData;
  return c;
}

namespace {
RectTransform* RectOf(GameObject* go) {
  return go ? const_cast<RectTransform*>(RectTransform::Of(go->transform())) : nullptr;
}
}  // namespace

// ---- derived values

Vector2 ListBox::CellRect() const {
  // Without a live template the pitch is a flat 100 by 100 and m_Gap is not added.
  if (!Alive(m_Cell)) return Vector2(100, 100);
  return m_Cell->sizeDelta() + m_Gap;
}

float ListBox::CellScale() const { return direction == Direction::Vertical ? CellRect().y : CellRect().x; }

float ListBox::CellScaleWithGap() const {
  if (!Alive(m_Cell)) throw NullReferenceException("Object reference not set to an instance of an object.");
  const Vector2 c = m_Cell->sizeDelta() + m_Gap;
  return direction == Direction::Vertical ? c.y : c.x;
}

float ListBox::LineStep() const { return Alive(m_Cell) ? CellScaleWithGap() : CellScale(); }

float ListBox::DirectionPos() const {
  if (!Alive(m_Rect)) return 0;
  return direction == Direction::Vertical ? m_Rect->anchoredPosition().y : m_Rect->anchoredPosition().x;
}

// The number of items in one line, which is the unit recycling works in: a vertical page of 4 rows
// and 3 columns gives 3.
int ListBox::GetPageScale() const {
  return direction == Direction::Vertical ? static_cast<int>(m_Page.y) : static_cast<int>(m_Page.x);
}

Vector2 ListBox::InstantiateSize() {
  // Computed once, with (0, 0) meaning not yet computed. A later change of m_Page, m_BufferNo or
  // direction has no effect until m_InstantiateSize is set back to zero. The buffer lines extend
  // the scroll direction: a vertical 4 by 3 page with 2 buffer lines gives 6 by 3, so 18 items.
  if (m_InstantiateSize == Vector2(0, 0)) {
    m_InstantiateSize = direction == Direction::Vertical ? Vector2(m_Page.x + static_cast<float>(m_BufferNo), m_Page.y)
                                                         : Vector2(m_Page.x, m_Page.y + static_cast<float>(m_BufferNo));
  }
  return m_InstantiateSize;
}

int ListBox::InstantiateCount() {
  const Vector2 s = InstantiateSize();
  return static_cast<int>(s.x) * static_cast<int>(s.y);
}

// The scroll distance after which no further line is recycled. With 20 entries on a vertical 4 by
// 3 page and a pitch of 100, there are 7 lines, and (7 - 4) * 100 = 300. The result is negative
// when the data fills less than a page, which stops the forward loop of UpdateShow at once.
float ListBox::MaxPrevPos() const {
  const float n = static_cast<float>(DataCount());
  // A page without rows or columns has no line to divide by: one entry per line.
  const float cols = std::max(m_Page.y, 1.0f), rows = std::max(m_Page.x, 1.0f);
  if (direction == Direction::Vertical) return (std::ceil(n / cols) - m_Page.x) * CellScale();
  return (std::ceil(n / rows) - m_Page.y) * CellScale();
}

// An index out of range, or a list without data, gives null instead of failing.
Ref<Object> ListBox::Entry(int index) const {
  return m_Datas && index >= 0 && index < m_Datas->Count() ? m_Datas->GetItem(index) : nullptr;
}

// ---- start and frame driver

void ListBox::Awake() {
  OnInit();
  // Without a parent no updater is made, and UpdateList then has to be called from elsewhere.
  if (!listUpdate) {
    Transform* parent = transform() ? transform()->parent() : nullptr;
    if (parent) {
      listUpdate = parent->gameObject()->AddComponent<ListBoxUpdate>();
      // The list and its updater now hold references to each other; the DropReferences of either
      // side breaks the cycle.
      listUpdate->listBox = Ref<ListBox>(this);
    }
  }
}

void ListBox::OnInit() {
  bAwakeInit = true;
  m_Rect = Ref<RectTransform>(RectOf(gameObject()));
  m_ScrollRect = gameObject() ? gameObject()->GetComponentInParent<ScrollRect>() : nullptr;
  if (m_ScrollRect) {
    m_ScrollRect->horizontal = direction == Direction::Horizontal;
    m_ScrollRect->vertical = direction == Direction::Vertical;
    m_ScrollRectRect = Ref<RectTransform>(m_ScrollRect->viewRect());
  }
  // The creation budget is never below 2 ms: a setting of 0.5 becomes 2.
  nDelayBreakTime = std::max(nListBoxStaticBreakTime, 2.0f);
}

void ListBoxUpdate::Update() {
  if (Alive(listBox)) listBox->UpdateList();
}

void ListBox::UpdateList() {
  // A list not yet initialised spends this frame on OnInit and starts its work on the next call.
  if (!bAwakeInit) {
    OnInit();
    return;
  }
  if (bStartItem)
    CreateStep();
  else
    UpdateShow(true);
}

// ---- data

void ListBox::SetCellTransform(RectTransform* rect) {
  m_Cell = Ref<RectTransform>(rect);
  if (rect) rect->gameObject()->SetActive(false);
}

void ListBox::Data(const Ref<Object>& data) {
  // A value that is no list leaves the list empty.
  m_Datas = DynamicRefCast<ListBase>(data);
  // Before OnInit only the data reference is stored; no creation is started and no size is set.
  if (!bAwakeInit || !Alive(m_Rect)) return;
  // Restarts the creation phase even when the items exist already: CreateStep then trims or adds
  // items and binds from position 0 again. UpdateShow is paused until it has finished.
  bStartItem = true;
  nStartSetDataIndex = 0;
  if (Alive(m_Cell) && !m_Cell->gameObject()->activeSelf()) m_Cell->gameObject()->SetActive(true);
  // On the first data only, the list may hide itself while its items are made; the last CreateStep
  // shows it again.
  if (bFirstInit && !bCreateIng) {
    bCreateIng = true;
    bFirstInit = false;
    if (!bShowListOnCreate) gameObject()->SetActive(false);
  }
  const int n = DataCount();
  const Vector2 pitch = CellRect();
  const float rows = m_Page.x, cols = m_Page.y;
  Vector2 size = m_Rect->sizeDelta();
  // From a full initial page on, the content is as long as its lines: 10 entries in 3 columns need
  // ceil(10 / 3) = 4 rows, so 400 at a pitch of 100.
  if (n >= PageInitCount()) {
    if (direction == Direction::Vertical) {
      const float boundRows = std::ceil(static_cast<float>(n) / std::max(cols, 1.0f));
      size = Vector2(cols * pitch.x, boundRows * pitch.y);
    } else {
      const float boundCols = std::ceil(static_cast<float>(n) / std::max(rows, 1.0f));
      size = Vector2(boundCols * pitch.x, rows * pitch.y);
    }
  } else if (b_InCenter) {
    // A short centred list is laid out as a single row of n cells, whatever the direction.
    size = Vector2(static_cast<float>(n) * pitch.x, pitch.y);
  } else if (Alive(m_ScrollRectRect)) {
    const Vector2 view = m_ScrollRectRect->sizeDelta();
    if (direction == Direction::Vertical) {
      float h = rows * pitch.y;
      // A page longer than the view is cut to just over the view's length: 400 in a view of 300
      // becomes 300.1.
      if (view.y > 0 && view.y < h) h = view.y + 0.1f;
      size = Vector2(cols * pitch.x, h);
    } else {
      float w = cols * pitch.x;
      if (view.x > 0 && view.x < w) w = view.x + 0.1f;
      size = Vector2(w, rows * pitch.y);
    }
  }
  // Each pitch includes one gap, so the gap after the last cell is taken off: 4 cells of 90 with
  // gaps of 10 give 400 - 10 = 390.
  m_Rect->SetSizeDelta(size - m_Gap);
}

// ---- creation

void ListBox::CreateStep() {
  swTime_.Restart();
  const int n = DataCount();
  int created = 0;
  auto overBudget = [this] { return static_cast<float>(swTime_.ElapsedMilliseconds()) >= nDelayBreakTime; };
  const int target = InstantiateCount() < n ? InstantiateCount() : n;
  // Surplus items go back to the pool from the end, which leaves the positions of the others
  // unchanged.
  if (InstantiateCount() >= n)
    while (static_cast<int>(m_InstantiateItems.size()) > n) removeItem(static_cast<int>(m_InstantiateItems.size()) - 1);
  while (static_cast<int>(m_InstantiateItems.size()) < target) {
    // Without a template nothing can be made: finish with the items there are.
    if (!createItem(static_cast<int>(m_InstantiateItems.size()))) break;
    ++created;
    // The budget is tested after an item is made, so a step makes at least one item when any is
    // due, however small the budget.
    if (overBudget()) break;
  }
  swTime_.Stop();
  const int s = GetPageScale();
  // A step that makes nothing ends the phase. It binds the positions earlier steps did not reach,
  // hides the template again and shows a list hidden by Data.
  if (created == 0) {
    bStartItem = false;
    for (int p = nStartSetDataIndex; p < static_cast<int>(m_InstantiateItems.size()); ++p)
      updateItem(p + s * m_CurrentIndex, m_InstantiateItems[static_cast<size_t>(p)].Get(), false);
    if (n < PageCount()) SetToBeginScroll();
    if (Alive(m_Cell) && m_Cell->gameObject()->activeSelf()) m_Cell->gameObject()->SetActive(false);
    if (bCreateIng) {
      bCreateIng = false;
      if (!bShowListOnCreate) gameObject()->SetActive(true);
    }
    return;
  }
  // Binds as many positions as were created, counting on from nStartSetDataIndex rather than from
  // the new items. With 5 old items and 3 new ones this step binds positions 0 to 2, and the final
  // step binds 3 to 7.
  for (int k = 0; k < created && nStartSetDataIndex < static_cast<int>(m_InstantiateItems.size()); ++k) {
    const int p = nStartSetDataIndex;
    updateItem(p + s * m_CurrentIndex, m_InstantiateItems[static_cast<size_t>(p)].Get(), false);
    ++nStartSetDataIndex;
  }
}

bool ListBox::createItem(int index) {
  // A pooled object is preferred; an empty pool or a destroyed object leads to cloning the
  // template.
  Ref<RectTransform> item = pool.Get();
  if (!Alive(item)) {
    if (!Alive(m_Cell)) return false;
    Ref<GameObject> copy = EngineObject::Instantiate(m_Cell->gameObject(), nullptr);
    item = Ref<RectTransform>(RectOf(copy.Get()));
    if (!item) return false;
    // Every item starts empty and is built by the create hook.
    std::vector<Transform*> kids = item->children();
    for (Transform* k : kids) {
      k->SetParent(nullptr, false);
      EngineObject::Destroy(k->gameObject());
    }
  } else {
    // A reused item still has the children of its former use. They are detached before being
    // destroyed, so the create hook finds the item empty, and the loop runs over a copy because
    // detaching changes the child list.
    std::vector<Transform*> kids = item->children();
    for (Transform* k : kids) {
      k->SetParent(nullptr, false);
      EngineObject::Destroy(k->gameObject());
    }
  }
  item->SetParent(transform(), false);
  item->SetLocalScale(Vector3(1, 1, 1));
  // Anchors and pivot at the top left make x grow to the right and y fall below zero going down,
  // which the position formulas and the click test rely on. They are set before InitItemPos
  // because an anchored position is relative to them.
  item->SetAnchorMin(Vector2(0, 1));
  item->SetAnchorMax(Vector2(0, 1));
  item->SetPivot(Vector2(0, 1));
  item->gameObject()->SetName("item" + std::to_string(index));
  InitItemPos(item.Get(), index);
  // The item is listed and active before the create hook runs, so the hook can already find it in
  // m_InstantiateItems.
  m_InstantiateItems.push_back(item);
  if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
  onCreateItem(item->gameObject());
  return true;
}

void ListBox::removeItem(int index) {
  if (index < 0 || index >= static_cast<int>(m_InstantiateItems.size())) return;
  // This reference keeps the item alive after it leaves the vector, through the hook and the
  // hand-over to the pool.
  Ref<RectTransform> item = m_InstantiateItems[static_cast<size_t>(index)];
  m_InstantiateItems.erase(m_InstantiateItems.begin() + index);
  onDestroyItem(item->gameObject());
  pool.Put(item);
  item->gameObject()->SetActive(false);
}

// Places an item by its position in the vector, filling a line before starting the next. In a
// vertical list with 3 columns and a pitch of 100, index 7 is column 1 of row 2, at (100, -200).
void ListBox::InitItemPos(RectTransform* item, int index) {
  const Vector2 pitch = CellRect();
  const Vector2 size = InstantiateSize();
  const float i = static_cast<float>(index);
  if (direction == Direction::Vertical) {
    const float C = std::max(size.y, 1.0f);
    item->SetAnchoredPosition(Vector2(std::fmod(i, C) * pitch.x, -std::floor(i / C) * pitch.y));
  } else {
    const float R = std::max(size.x, 1.0f);
    item->SetAnchoredPosition(Vector2(std::floor(i / R) * pitch.x, -std::fmod(i, R) * pitch.y));
  }
}

Vector2 ListBox::getPosByIndex(int index) const {
  const Vector2 pitch = CellRect();
  // Whole rows and columns: integer steps give what floor and fmod give, at a fraction of
  // the cost of a call each bind while scrolling.
  const float perLine = direction == Direction::Vertical ? m_Page.y : m_Page.x;
  const int lineSize = static_cast<int>(perLine);
  // The integer path needs a whole line size of at least 1 and an index that is not negative;
  // other values take the float path below.
  if (index >= 0 && lineSize >= 1 && static_cast<float>(lineSize) == perLine) {
    const int along = index / lineSize, across = index % lineSize;
    const float row = static_cast<float>(direction == Direction::Vertical ? along : across);
    const float col = static_cast<float>(direction == Direction::Vertical ? across : along);
    return Vector2(col * pitch.x, -row * pitch.y);
  }
  const float i = static_cast<float>(index);
  float row, col;
  if (direction == Direction::Vertical) {
    const float cols = std::max(m_Page.y, 1.0f);
    row = std::floor(i / cols);
    col = std::fmod(i, cols);
  } else {
    const float rows = std::max(m_Page.x, 1.0f);
    row = std::fmod(i, rows);
    col = std::floor(i / rows);
  }
  return Vector2(col * pitch.x, -row * pitch.y);
}

void ListBox::updateItem(int index, RectTransform* itemRect, bool bMove) {
  if (!itemRect) return;
  Ref<RectTransform> keep(itemRect);  // the fill's script function may drop the list's hold
  if (bMove) itemRect->SetAnchoredPosition(getPosByIndex(index));
  // An index past the data hides its item instead of binding it, so a partly filled last line
  // shows no stale entries.
  const bool active = index < DataCount();
  GameObject* go = itemRect->gameObject();
  if (go->activeSelf() != active) go->SetActive(active);
  if (active) onUpdateItem(index, go, Entry(index), false);
}

// Position and bookkeeping are reset together, because UpdateShow would take a difference between
// them for scrolling. The items are neither reordered nor bound here.
void ListBox::clearCache() {
  m_PrevPos = 0;
  m_CurrentIndex = 0;
  if (Alive(m_Rect)) m_Rect->SetAnchoredPosition(Vector2(0, 0));
}

// ---- scrolling and recycling

void ListBox::UpdateShow(bool) {
  if (!m_Datas) return;
  const float c = CellScale(), M = MaxPrevPos();
  const int s = GetPageScale();
  // scale() turns both directions the same way: t falls as the list advances, and m_PrevPos runs
  // from 0 downwards.
  float t = DirectionPos() * scale();
  // Advances one line per turn. With a pitch of 100 and t = -250, m_PrevPos goes to -100 and then
  // -200, and the remaining -50 is less than a line.
  while (t - m_PrevPos < -c) {
    if (m_PrevPos <= -M) break;
    m_PrevPos -= LineStep();
    const int N = static_cast<int>(m_InstantiateItems.size());
    const int k = std::min(s, N);
    // The leading line moves to the end and is bound to the entries after the last item. With 18
    // items, 3 per line and m_CurrentIndex 0, it gets entries 18 to 20; the index is raised only
    // afterwards because the formula uses the old value.
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.begin() + k, m_InstantiateItems.end());
    // A script function run by a fill may clear the list: the pass ends with the items.
    for (int j = 0; j < k && N - k + j < static_cast<int>(m_InstantiateItems.size()); ++j)
      updateItem(j + N + s * m_CurrentIndex, Ref<RectTransform>(m_InstantiateItems[static_cast<size_t>(N - k + j)]).Get(), true);
    ++m_CurrentIndex;
    t = DirectionPos() * scale();
  }
  // The way back: at m_PrevPos -200, a t of -150 gives 50, so one line returns and m_PrevPos
  // becomes -100.
  while (t - m_PrevPos > 0) {
    // Rounding treats a small float remainder from the repeated steps as the start of the list.
    if (std::lround(m_PrevPos) >= 0) break;
    m_PrevPos += LineStep();
    if (--m_CurrentIndex < 0) {
      m_CurrentIndex = 0;
      break;
    }
    const int N = static_cast<int>(m_InstantiateItems.size());
    if (N == 0) break;
    const int k = std::min(s, N);
    // The last line moves to the front. Here m_CurrentIndex has already been lowered, so the line
    // is bound to the entries that now come first.
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.begin() + (N - k), m_InstantiateItems.end());
    for (int j = 0; j < k && j < static_cast<int>(m_InstantiateItems.size()); ++j)
      updateItem(j + s * m_CurrentIndex, Ref<RectTransform>(m_InstantiateItems[static_cast<size_t>(j)]).Get(), true);
    // Read again because a fill may have moved the content.
    t = DirectionPos() * scale();
  }
}

// ---- clicks

void ListBox::OnPointerClick(PointerEventData* eventData) {
  if (!eventData) return;
  Ref<GameObject> camGo = GameObject::Find("UICamera");
  Ref<Camera> cam = camGo ? camGo->GetComponent<Camera>() : nullptr;
  if (!Alive(cam) || !Alive(m_Rect)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_Rect.Get(), eventData->position, cam.Get(), local))
    return;
  // Kept aside because nOldSelectIndex changes inside the loop, while the item selected before may
  // come later in it.
  const int old = nOldSelectIndex;
  const int n = DataCount();
  int handled = 0;
  const std::vector<Ref<RectTransform>> items = m_InstantiateItems;  // a hook may rebind
  for (const Ref<RectTransform>& it : items) {
    // At most two items are concerned, the clicked one and the one selected before.
    if (handled >= 2) break;
    // Every item object carries an item component; one without is a broken template.
    Ref<ListItem> li = Alive(it) ? it->gameObject()->GetComponent<ListItem>() : nullptr;
    if (!li) throw NullReferenceException("ListBox.OnPointerClick: an item object has no item component");
    const Vector2 p = it->anchoredPosition(), sz = it->sizeDelta();
    // The upper bounds are exclusive, so touching items never both match. An item at (100, -200)
    // of size 90 by 90 covers x from 100 to below 190 and y from -290 to below -200.
    const bool inside = local.x >= p.x && local.x < p.x + sz.x && local.y >= p.y - sz.y && local.y < p.y;
    if (inside) {
      if (nOldSelectIndex < 0 || nOldSelectIndex >= n) nOldSelectIndex = 0;
      // Both entries must exist: a click on items that have not caught up with shrunk data
      // is dropped.
      if (li->IndexInData < 0 || li->IndexInData >= n || n == 0) continue;
      onClickItem(li->IndexInData, it->gameObject(), Entry(nOldSelectIndex), Entry(li->IndexInData));
      nOldSelectIndex = li->IndexInData;
      // Clicking the selected item again calls the click hook but no deselect, since this branch
      // comes first.
      ++handled;
    } else if (li->IndexInData == old) {
      onSetSelectItem(it->gameObject(), false);
      ++handled;
    }
  }
}

// ---- jumps

void ListBox::setFirstRowIndex(int index) {
  if (!Alive(m_Rect)) return;
  const Vector2 pitch = CellRect();
  Vector2 pos = m_Rect->anchoredPosition();
  if (direction == Direction::Vertical)
    pos.y = static_cast<float>(index) * pitch.y;
  else
    pos.x = -static_cast<float>(index) * pitch.x;
  m_Rect->SetAnchoredPosition(pos);
}

void ListBox::setFirstItemIndex(int index) {
  if (!Alive(m_Rect)) return;
  const Vector2 pitch = CellRect();
  const Vector2 content = m_Rect->sizeDelta();
  // The viewport bounds the jump; without a scroll view the view's own rectangle.
  const Vector2 view = Alive(m_ScrollRect)       ? m_ScrollRect->viewportRect().size()
                       : Alive(m_ScrollRectRect) ? m_ScrollRectRect->sizeDelta()
                                                 : Vector2(0, 0);
  Vector2 pos = m_Rect->anchoredPosition();
  if (direction == Direction::Vertical) {
    const int line = index / std::max(static_cast<int>(m_Page.y), 1);
    float y = static_cast<float>(line) * pitch.y;
    if (y >= content.y - view.y - 1) {
      y = content.y - view.y - 1;
      if (y < 0) y = 0;
    }
    pos.y = y;
  } else {
    const int line = index / std::max(static_cast<int>(m_Page.x), 1);
    float x = -static_cast<float>(line) * pitch.x;
    // The same limit mirrored, since a horizontal list advances towards negative x.
    if (x <= view.x - content.x + 1) {
      x = view.x - content.x + 1;
      if (x > 0) x = 0;
    }
    pos.x = x;
  }
  m_Rect->SetAnchoredPosition(pos);
}

void ListBox::SetToBegin() {
  if (!Alive(m_Rect)) return;
  m_Rect->SetAnchoredPosition(Vector2(0, 0));
}

void ListBox::SetToBeginScroll() {
  if (!Alive(m_Rect)) return;
  Vector2 pos = m_Rect->anchoredPosition();
  if (direction == Direction::Vertical)
    pos.y = 0;
  else
    pos.x = 0;
  m_Rect->SetAnchoredPosition(pos);
}

// Starts at nStartSetDataIndex, so positions already bound by the creating steps are skipped;
// FreshFixCountData starts at 0.
void ListBox::FreshData() {
  const int s = GetPageScale();
  for (int p = nStartSetDataIndex; p < static_cast<int>(m_InstantiateItems.size()); ++p)
    updateItem(p + s * m_CurrentIndex, m_InstantiateItems[static_cast<size_t>(p)].Get(), false);
}

void ListBox::FreshFixCountData() {
  const int s = GetPageScale();
  for (int p = 0; p < static_cast<int>(m_InstantiateItems.size()); ++p)
    updateItem(p + s * m_CurrentIndex, m_InstantiateItems[static_cast<size_t>(p)].Get(), false);
}

// ---- destroy

void ListBox::OnDestroy() {
  while (pool.Count() > 0) {
    Ref<RectTransform> r = pool.Get();
    // Pooled objects may have been destroyed already, so only live ones are destroyed here.
    if (Alive(r)) EngineObject::Destroy(r->gameObject());
  }
  pool.Clear();
  swTime_.Reset();
  m_ScrollRectRect.Reset();
}

void ListBox::DropReferences() {
  m_Datas.Reset();
  m_ScrollRect.Reset();
  m_ScrollRectRect.Reset();
  listUpdate.Reset();
  m_Cell.Reset();
  m_InstantiateItems.clear();
}

}  // namespace OvyraExtend
