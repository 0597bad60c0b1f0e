/*
 * Lays out and recycles the items of two vertical lists whose entries differ in height. In the
 * first, Data binds the window's items, reads back the heights the script gave them and sums all
 * entries into the content height; UpdateShow then rotates the items while m_CurrentIndex and
 * m_PrevPos follow the scroll position. In the second, Data binds every entry through
 * calcItemHeight to fill dicHeight, and its m_PrevPos runs negative. Both need m_InstantiateItems
 * in entry order, with the front item showing entry m_CurrentIndex. Data given before bAwakeInit
 * is only stored, and LuaListBox::OnInit applies it.
 */
#include "ui/lists/ListBoxVHeight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using Korvalith::LuaTable;

OVYRA_TYPE_IMPL(ListBoxVHeight, LuaListBox, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(ListBoxUnequalHeight, LuaListBox, "", kGameModule, kTypeNone)

namespace {

float HeightOfRect(const RectTransform* r) { return r ? r->sizeDelta().y : 0; }

void SetHeight(RectTransform* r, float h) {
  Vector2 s = r->sizeDelta();
  s.y = h;
  r->SetSizeDelta(s);
}

void SetContentHeight(RectTransform* content, float h) {
  if (content) SetHeight(content, h);
}

const Ref<Object> kTrue = Box(true);

}  // namespace

// ---- ListBoxVHeight

ListBoxVHeight::ListBoxVHeight() { m_Page = m_InitPage = Vector2(2, 1); }

// A positive _nDefaultItemHeight wins. The template's height is copied into it, so once positive
// it no longer follows the template, while the fallback 106 is not copied and a template made
// later still counts. Each path refreshes cachedDefault_, which the const HeightOf reads.
float ListBoxVHeight::nDefaultItemHeight() {
  if (_nDefaultItemHeight > 0) return cachedDefault_ = _nDefaultItemHeight;
  if (Alive(m_Cell)) {
    _nDefaultItemHeight = m_Cell->sizeDelta().y;
    return cachedDefault_ = _nDefaultItemHeight;
  }
  return cachedDefault_ = 106;
}

void ListBoxVHeight::OnInit() {
  // Set before the base call, because that call may apply stored data and MakeWindowItems counts
  // the buffer.
  m_BufferNo = 1;
  LuaListBox::OnInit();
  if (Alive(m_ScrollRectRect)) nViewHeight = m_ScrollRectRect->sizeDelta().y;
}

void ListBoxVHeight::InitItemPos(RectTransform* item, int) { item->SetAnchoredPosition(Vector2(0, 0)); }

Ref<LuaTable> ListBoxVHeight::TableOf(int index) const {
  Ref<Object> e = Entry(index);
  return Ref<LuaTable>(dynamic_cast<LuaTable*>(e.Get()));
}

std::optional<float> ListBoxVHeight::RealHeight(LuaTable* t) const {
  if (!t) return std::nullopt;
  Ref<Object> v = t->Get(std::string("nRealHeight"));
  if (!v) return std::nullopt;
  // Read through its text so that scripts may preset it as a number or as a text.
  const std::string s = v->ToString();
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  // The whole text must be a finite number: "85.5" passes, while "85px" stops at the p and "inf"
  // is not finite. Callers then use the default height.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(f)) return std::nullopt;
  return f;
}

float ListBoxVHeight::HeightOf(int index) const {
  Ref<LuaTable> t = TableOf(index);
  return RealHeight(t.Get()).value_or(cachedDefault_);
}

// With heights 100, 50 and 80, index 2 gives 150. Any index from 3 up gives the total of 230,
// which MaxPrevPos relies on, and a negative index gives 0.
float ListBoxVHeight::GetPosByIndex(int nIndex) const {
  const int n = std::min(nIndex, DataCount());
  float y = 0;
  for (int i = 0; i < n; ++i) y += HeightOf(i);
  return y;
}

float ListBoxVHeight::MaxPrevPos() const { return std::max(GetPosByIndex(DataCount()) - nViewHeight, 0.0f); }

float ListBoxVHeight::GetFirstRectSizeY() const { return Alive(oFirstRect) ? oFirstRect->sizeDelta().y : 0; }

// An index past the data hides the item without binding it. With bUpdate false the item is shown
// but keeps its former content, so the caller has to set its height.
void ListBoxVHeight::updateItem(int index, RectTransform* itemRect, bool bUpdate) {
  if (!itemRect) return;
  GameObject* go = itemRect->gameObject();
  const bool active = index < DataCount();
  go->SetActive(active);
  if (active && bUpdate) onUpdateItem(index, go, Entry(index), false);
}

// Measures an entry once: while bSetHeight is present further calls return early, so the same
// entry cannot enlarge the content twice.
void ListBoxVHeight::UpdateScrollSize(int index, RectTransform* itemRect, bool bChangeSize) {
  if (index >= DataCount() || !itemRect) return;
  Ref<LuaTable> t = TableOf(index);
  if (!t || t->Get(std::string("bSetHeight"))) return;
  const float h = HeightOfRect(itemRect);
  t->Set(std::string("bSetHeight"), kTrue);
  t->Set(std::string("nRealHeight"), Box(h));
  if (bChangeSize && Alive(m_Rect)) {
    // An entry flagged bDefaultHeight already has the default in the content height, so only the
    // difference is added: measured 150 against 106 adds 44. Without the flag the full 150 is
    // added.
    const float grow = t->Get(std::string("bDefaultHeight")) ? h - nDefaultItemHeight() : h;
    SetContentHeight(m_Rect.Get(), m_Rect->sizeDelta().y + grow);
  }
  t->Set(std::string("bDefaultHeight"), kTrue);
}

void ListBoxVHeight::MakeWindowItems() {
  // A view of 689 and a default of 106 give 6.5, rounded up to 7 items, plus the buffer of 1. The
  // entry count caps the 7 but not the buffer.
  displayCount = std::min(static_cast<int>(std::ceil(nViewHeight / nDefaultItemHeight())), DataCount());
  while (static_cast<int>(m_InstantiateItems.size()) < m_BufferNo + displayCount)
    if (!createItem(static_cast<int>(m_InstantiateItems.size()))) break;
}

// Walks all entries once, with sum as the depth of the next one. Entries in the window take their
// height from a bound item, the others from a stored nRealHeight or the default.
void ListBoxVHeight::Data(const Ref<Object>& data) {
  if (!bAwakeInit) {
    // Kept until the list is initialised, which applies it.
    m_Datas = DynamicRefCast<ListBase>(data);
    bSetData = true;
    return;
  }
  if (!Alive(m_Cell)) CreateBaseCell();
  bInitIndex = false;
  m_Datas = DynamicRefCast<ListBase>(data);
  const int n = DataCount();
  nLastCount = n;
  const float def = nDefaultItemHeight();
  MakeWindowItems();

  bool warned = false;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    Ref<LuaTable> t = TableOf(i);
    if (!t && !warned) {
      Debug::LogError("ListBoxVHeight: entry " + std::to_string(i) + " is no table; it keeps the default height");
      warned = true;
    }
    float h = def;
    // The sum below counts this entry, so UpdateScrollSize later adds only the difference when the
    // entry scrolls in.
    if (t) t->Set(std::string("bDefaultHeight"), kTrue);
    const std::optional<float> r = RealHeight(t.Get());
    const int count = static_cast<int>(m_InstantiateItems.size());
    if (i - m_CurrentIndex < count) {
      // Entry 0 passes the test above whenever there are items, so each call starts the window at
      // entry 0 again.
      if (!bInitIndex) {
        m_CurrentIndex = i;
        bInitIndex = true;
      }
      // Held here: the update function may clear the list.
      Ref<RectTransform> held = m_InstantiateItems[static_cast<size_t>(i - m_CurrentIndex)];
      RectTransform* item = held.Get();
      if (i == m_CurrentIndex) oFirstRect = held;
      updateItem(i, item, bUpdateOnSet);
      if (bUpdateOnSet && item->gameObject()->activeSelf()) {
        // Clearing the flag forces a new measurement, since the script may have just sized the
        // item differently.
        if (t) t->Set(std::string("bSetHeight"), nullptr);
        UpdateScrollSize(i, item, true);
        h = HeightOfRect(item);
      } else {
        // An unbound item still has the size of whatever it showed before, so it gets the stored
        // height or the default.
        if (r && t && t->Get(std::string("bSetHeight"))) h = *r;
        SetHeight(item, h);
      }
      item->SetAnchoredPosition(Vector2(0, -sum));
    } else if (t) {
      // A height preset by the script counts as measured, so scrolling the entry in leaves the
      // content height alone. Without one the flag is cleared and the first binding measures it.
      if (r) {
        h = *r;
        t->Set(std::string("bSetHeight"), kTrue);
      } else {
        t->Set(std::string("bSetHeight"), nullptr);
      }
    }
    sum += h;
  }
  // Items beyond the entries wait below the last one, hidden.
  float below = sum;
  // The clamp to 0 covers an empty list, where all items are hidden.
  for (size_t p = static_cast<size_t>(std::max(n - m_CurrentIndex, 0)); p < m_InstantiateItems.size(); ++p) {
    RectTransform* item = m_InstantiateItems[p].Get();
    item->SetAnchoredPosition(Vector2(0, -below));
    item->gameObject()->SetActive(false);
    below += def;
  }
  // Replaces the growth that UpdateScrollSize added during the pass, as sum already includes it.
  SetContentHeight(m_Rect.Get(), sum);
}

void ListBoxVHeight::SetShowIndex(int nIndex) {
  const int n = DataCount();
  if (nIndex < 0 || nIndex >= n || !Alive(m_Rect)) {
    nLastCount = n;
    return;
  }
  // The list may have grown since the last call, and the item count is compared with n below.
  MakeWindowItems();

  float y = GetPosByIndex(nIndex);
  const float M = MaxPrevPos();
  bool toEnd = false;
  // An entry near the end cannot reach the view's top: with a total of 1000 and a view of 689, one
  // at 400 stops at 311. The last entry always goes to the end, even when it is taller than the
  // view.
  if (M <= y || nIndex == n - 1) {
    y = M;
    toEnd = true;
  }
  Vector2 pos = m_Rect->anchoredPosition();
  pos.y = y;
  m_Rect->SetAnchoredPosition(pos);

  // m_PrevPos is the height of the entries above the first item, so it has to return to 0 together
  // with m_CurrentIndex.
  auto rebuild = [this] {
    m_CurrentIndex = 0;
    m_PrevPos = 0;
    bInitIndex = false;
    oFirstRect.Reset();
    Data(m_Datas);
  };
  // With 8 items, 17 entries take this branch and 16 the other. A long list that has grown keeps
  // its window and lets UpdateShow walk on from there; one that has not is laid out anew.
  if (2 * static_cast<int>(m_InstantiateItems.size()) < n) {
    if (nLastCount >= n && nLastCount >= 1) rebuild();
  } else {
    bUpdateOnSet = true;
    rebuild();
  }
  UpdateShow(false);
  // The walk may have measured new entries and enlarged the content, so the end is worked out
  // again from its present height.
  if (toEnd && m_Rect->sizeDelta().y > nViewHeight) {
    pos = m_Rect->anchoredPosition();
    pos.y = m_Rect->sizeDelta().y - nViewHeight;
    m_Rect->SetAnchoredPosition(pos);
  }
  nLastCount = n;
}

void ListBoxVHeight::UpdateShow(bool bUpdateForce) {
  if (!m_Datas || m_InstantiateItems.empty() || !Alive(m_Rect)) return;
  const int n = DataCount();
  if (bDirty) {
    // Cleared first, because SetShowIndex calls UpdateShow again and would otherwise recurse
    // without end.
    bDirty = false;
    SetShowIndex(n - 1);
    return;
  }
  float a = GetFirstRectSizeY();
  const float M = MaxPrevPos();
  const float y = m_Rect->anchoredPosition().y;
  const float def = nDefaultItemHeight();
  // Forward: the first item has left the view at the top.
  while (a < y - m_PrevPos) {
    const int count = static_cast<int>(m_InstantiateItems.size());
    const int next = count + m_CurrentIndex;
    // No entry is left to bring in. If the list has shrunk during a forced update, the next call
    // jumps to its last entry.
    if (next >= n) {
      if (bUpdateForce && n < nLastCount) bDirty = true;
      break;
    }
    if (M <= m_PrevPos) break;
    Ref<RectTransform> first = m_InstantiateItems.front();
    RectTransform* last = m_InstantiateItems.back().Get();
    const float lastY = last->anchoredPosition().y, lastH = HeightOfRect(last);
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.begin() + 1, m_InstantiateItems.end());
    bool bUpdate = true;
    float h = 0;
    if (!bUpdateForce) {
      // An entry passed over unbound takes this height, so the items placed below it still line
      // up. With y 1000, lastY -600, lastH 100 and h 106, its bottom is at -806, above the view's
      // top at -1000.
      h = RealHeight(TableOf(next).Get()).value_or(def);
      // Wholly above the view, as while catching up a long jump: only the last items are bound.
      if (-y < lastY - lastH - h) bUpdate = count + next >= n;
    }
    updateItem(next, first.Get(), bUpdate);
    if (bUpdate && first->gameObject()->activeSelf())
      UpdateScrollSize(next, first.Get(), true);
    else
      SetHeight(first.Get(), h);
    first->SetAnchoredPosition(Vector2(0, lastY - lastH));
    oFirstRect = m_InstantiateItems.front();
    ++m_CurrentIndex;
    // The item that left had height a, which now lies above the window.
    m_PrevPos += a;
    a = HeightOfRect(oFirstRect.Get());
  }
  // Backward: the view's top is above the first item.
  while (y - m_PrevPos < 0) {
    // Rounding lets a float remainder such as 0.4 count as the top of the list.
    if (std::lround(m_PrevPos) < 1) break;
    if (--m_CurrentIndex < 0) {
      m_CurrentIndex = 0;
      break;
    }
    const float firstY = m_InstantiateItems.front()->anchoredPosition().y;
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.end() - 1, m_InstantiateItems.end());
    RectTransform* it = m_InstantiateItems.front().Get();
    updateItem(m_CurrentIndex, it, true);
    // Passing false records a height still missing but leaves the content height as it is.
    UpdateScrollSize(m_CurrentIndex, it, false);
    const float h = HeightOfRect(it);
    // The item's top lies its own height above the former first: -300 with a height of 80 gives
    // -220.
    it->SetAnchoredPosition(Vector2(0, firstY + h));
    oFirstRect = Ref<RectTransform>(it);
    m_PrevPos -= h;
  }
}

void ListBoxVHeight::DropReferences() {
  oFirstRect.Reset();
  LuaListBox::DropReferences();
}

// ---- ListBoxUnequalHeight

void ListBoxUnequalHeight::OnInit() {
  // Set before the base call, which may run Data; setting it afterwards would undo the 5 that Data
  // chooses.
  m_BufferNo = 3;
  LuaListBox::OnInit();
}

void ListBoxUnequalHeight::InitItemPos(RectTransform* item, int) { item->SetAnchoredPosition(Vector2(0, 0)); }

void ListBoxUnequalHeight::clearCache() {
  ListBox::clearCache();
  dicFreeHeight.clear();
}

float ListBoxUnequalHeight::ViewHeight() const { return Alive(m_ScrollRectRect) ? m_ScrollRectRect->sizeDelta().y : 0; }

void ListBoxUnequalHeight::Data(const Ref<Object>& data) {
  m_Datas = DynamicRefCast<ListBase>(data);
  if (!bAwakeInit) {
    // Applied when the list is initialised.
    bSetData = true;
    return;
  }
  if (DataCount() == 0) {
    while (!m_InstantiateItems.empty()) removeItem(static_cast<int>(m_InstantiateItems.size()) - 1);
    return;
  }
  m_BufferNo = 5;
  RandomHeightData();
}

void ListBoxUnequalHeight::RandomHeightData() {
  const int n = DataCount();
  for (int i = 0; i < n; ++i) calcItemHeight(i);
  auto count = [this] { return static_cast<int>(m_InstantiateItems.size()); };
  // Measuring has just raised displayCount. With 6 displayed and a buffer of 5, a list of 20 gets
  // 11 items, while a list of 11 or fewer gets exactly one item per entry.
  if (m_BufferNo + displayCount < n) {
    while (count() < m_BufferNo + displayCount)
      if (!createItem(count())) break;
  } else {
    while (count() > n) removeItem(count() - 1);
    while (count() < n)
      if (!createItem(count())) break;
  }
}

void ListBoxUnequalHeight::calcItemHeight(int index) {
  if (!Alive(m_Cell)) CreateBaseCell();
  while (static_cast<int>(m_InstantiateItems.size()) < m_BufferNo + displayCount)
    if (!createItem(static_cast<int>(m_InstantiateItems.size()))) break;
  const int k = index - m_CurrentIndex;
  RectTransform* obj;
  const bool onItem = k >= 0 && k < static_cast<int>(m_InstantiateItems.size());
  if (onItem) {
    obj = m_InstantiateItems[static_cast<size_t>(k)].Get();
    obj->gameObject()->SetActive(true);
    onUpdateItem(index, obj->gameObject(), Entry(index), false);
    // Needs the heights of all earlier entries, which is why RandomHeightData goes through the
    // indices in ascending order.
    obj->SetAnchoredPosition(Vector2(0, -GetItemPosByIndex(index)));
  } else {
    if (!Alive(m_Cell)) return;
    obj = m_Cell.Get();
    onUpdateItem(index, obj->gameObject(), Entry(index), true);
  }
  // A known height is not added again, so repeated Data calls leave the total and displayCount
  // alone.
  if (dicHeight.count(index)) return;
  if (obj->childCount() == 0) {
    Debug::LogError("calcItemHeight itemTempChildCount == 0");
    return;
  }
  const RectTransform* child = RectTransform::Of(obj->GetChild(0));
  const float h = child ? child->sizeDelta().y : 0;
  dicHeight[index] = h;
  nMaxHeightTemp += h;
  if (Alive(m_Rect)) m_Rect->SetSizeDelta(Vector2(child ? child->sizeDelta().x : 0, nMaxHeightTemp));
  // Counts the entries that fit whole: three of 200 in a view of 500 give totals of 200, 400 and
  // 600, so displayCount rises by 2.
  if (nMaxHeightTemp <= ViewHeight()) ++displayCount;
}

float ListBoxUnequalHeight::GetItemPosByIndex(int nIndex) const {
  float y = 0;
  for (auto it = dicHeight.begin(); it != dicHeight.end() && it->first < nIndex; ++it) y += it->second;
  return y;
}

// Negative when the content is shorter than the view; UpdateShow's forward walk then stops at
// once.
float ListBoxUnequalHeight::GetMaxPrevPos() const {
  return direction == Direction::Vertical ? nMaxHeightTemp - ViewHeight() : 0;
}

void ListBoxUnequalHeight::UpdateSetItemPos(RectTransform* itemTemp, int index, int) {
  if (itemTemp) itemTemp->SetAnchoredPosition(Vector2(0, -GetItemPosByIndex(index)));
}

void ListBoxUnequalHeight::moveItemToIndex(int index, RectTransform* item) {
  item->SetAnchoredPosition(getPosByIndex(index));
  updateItem(index, item, false);
  // Comes last, so that the place from the summed heights replaces the one from getPosByIndex.
  UpdateSetItemPos(item, index, 0);
}

void ListBoxUnequalHeight::UpdateShow(bool) {
  if (!m_Datas) return;
  const int N = static_cast<int>(m_InstantiateItems.size());
  float T, M;
  if (N >= 2) {
    // Recycling waits until two items have passed: with heights 100 and 80, t must fall below -180
    // before the first one moves, and m_PrevPos then becomes -100.
    T = HeightOfRect(m_InstantiateItems[0].Get()) + HeightOfRect(m_InstantiateItems[1].Get());
    M = GetMaxPrevPos();
  } else {
    T = 2 * CellScale();
    M = MaxPrevPos();
  }
  float t = DirectionPos() * scale();
  while (N > 0 && t - m_PrevPos < -T) {
    if (m_PrevPos <= -M) break;
    const float step = HeightOfRect(m_InstantiateItems[0].Get());
    m_PrevPos -= step;
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.begin() + 1, m_InstantiateItems.end());
    moveItemToIndex(N + m_CurrentIndex, m_InstantiateItems.back().Get());
    ++m_CurrentIndex;
    dicFreeHeight.push_back(step);
    // A zero step would never end the walk.
    if (step <= 0) break;
  }
  // Starts from the height of the item that last left the top, or CellScale if none is recorded.
  const float step = dicFreeHeight.empty() ? CellScale() : dicFreeHeight.back();
  while (t - m_PrevPos > -step) {
    if (std::lround(m_PrevPos) >= 0) break;
    m_PrevPos += step;
    if (--m_CurrentIndex < 0) {
      m_CurrentIndex = 0;
      break;
    }
    if (m_InstantiateItems.empty()) break;
    std::rotate(m_InstantiateItems.begin(), m_InstantiateItems.end() - 1, m_InstantiateItems.end());
    moveItemToIndex(m_CurrentIndex, m_InstantiateItems.front().Get());
    if (!dicFreeHeight.empty()) dicFreeHeight.pop_back();
  }
}

void ListBoxUnequalHeight::SetIndex(int nIndex) {
  const int n = DataCount();
  if (nIndex < 0 || nIndex >= n || !Alive(m_Rect)) return;
  // Keeps the last page filled: with 20 entries and 6 displayed, index 18 becomes 14.
  const int m = std::min(nIndex, n - displayCount);
  if (m == 0) {
    Vector2 pos = m_Rect->anchoredPosition();
    pos.y = 0;
    m_Rect->SetAnchoredPosition(pos);
    UpdateShow(true);
  }
  for (int j = 0; j < m; ++j) {
    Vector2 pos = m_Rect->anchoredPosition();
    auto it = dicHeight.find(j);
    pos.y += it != dicHeight.end() ? it->second : 0;
    m_Rect->SetAnchoredPosition(pos);
    // Runs after each height is added, so recycling advances along with the content.
    UpdateShow(true);
  }
}

}  // namespace OvyraExtend
