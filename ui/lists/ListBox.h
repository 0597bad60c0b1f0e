#pragma once
// The virtualised list view: on the content object of a scroll view it shows a long data
// list with one page of item objects plus a few buffer lines, cloned from a template over
// several frames under a time budget, and moves the line that left the view to the other
// end as the list scrolls, binding it to the next entries. Subclasses decide what an item
// shows through the hooks.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Clock.h"
#include "engine/core/Collections.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ObjectPool.h"

namespace OvyraExtend {

class ListBoxUpdate;

// The item component every item object and template carries.
class ListItem : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ListItem)
 public:
  int IndexInData = 0;
  virtual void OnCreateItem() {}
  virtual void OnUpdateItem(int, const OvyraEngine::Ref<OvyraEngine::Object>&, bool, bool) {}
  virtual void OnClickItem(int, const OvyraEngine::Ref<OvyraEngine::Object>&, const OvyraEngine::Ref<OvyraEngine::Object>&) {}
  virtual void onSelectItem(bool) {}
  virtual void onDestroyItem() {}

 protected:
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

class ListBox : public OvyraEngine::ScriptBehaviour, public OvyraEngine::IPointerClickHandler {
  OVYRA_TYPE(ListBox)
 public:
  enum class Direction : int { Horizontal = 0, Vertical = 1 };

  // Shared by every list; the quality level sets them. Whether a list stays visible while
  // its first items are made, and the per-frame creation budget in milliseconds.
  static inline bool bShowListOnCreate = true;
  static inline float nListBoxStaticBreakTime = 5;
  // The scripts' access to the two: every view reads them on the frame thread.
  static bool ShowListOnCreate() { return bShowListOnCreate; }
  static void SetShowListOnCreate(bool v);
  static float StaticBreakTime() { return nListBoxStaticBreakTime; }
  static void SetStaticBreakTime(float v);

  OvyraEngine::Ref<OvyraEngine::RectTransform> m_Cell;
  OvyraEngine::Vector2 m_Page;      // x rows, y columns
  OvyraEngine::Vector2 m_InitPage;
  Direction direction = Direction::Horizontal;
  OvyraEngine::Vector2 m_Gap;
  int m_BufferNo = 2;
  std::vector<OvyraEngine::Ref<OvyraEngine::RectTransform>> m_InstantiateItems;
  OvyraEngine::Ref<OvyraEngine::ListBase> m_Datas;
  float m_PrevPos = 0;
  int m_CurrentIndex = 0;
  OvyraEngine::Vector2 m_InstantiateSize;
  Game::ObjectPool::TUSObjectPool<OvyraEngine::RectTransform> pool{false};
  int nOldSelectIndex = 0;
  OvyraEngine::Ref<OvyraEngine::ScrollRect> m_ScrollRect;
  OvyraEngine::Ref<OvyraEngine::RectTransform> m_ScrollRectRect;
  OvyraEngine::Ref<OvyraEngine::RectTransform> m_Rect;
  bool b_InCenter = false;
  bool bAwakeInit = false;
  OvyraEngine::Ref<ListBoxUpdate> listUpdate;
  bool bCreateIng = false;
  float nDelayBreakTime = 5;
  bool bFirstInit = true;
  bool bStartItem = false;
  int nStartSetDataIndex = 0;
  uint32_t nStepCreateCount = 4;

  // ---- derived values
  OvyraEngine::Vector2 CellRect() const;
  float CellScale() const;
  // Fails without a cell template.
  float CellScaleWithGap() const;
  float DirectionPos() const;
  float scale() const { return direction == Direction::Vertical ? -1.0f : 1.0f; }
  int PageCount() const { return static_cast<int>(m_Page.x) * static_cast<int>(m_Page.y); }
  int PageInitCount() const { return static_cast<int>(m_InitPage.x) * static_cast<int>(m_InitPage.y); }
  virtual int GetPageScale() const;
  OvyraEngine::Vector2 InstantiateSize();
  int InstantiateCount();
  virtual float MaxPrevPos() const;
  int DataCount() const { return m_Datas ? m_Datas->Count() : 0; }

  // ---- operations
  void SetCellTransform(OvyraEngine::RectTransform* rect);
  virtual void Data(const OvyraEngine::Ref<OvyraEngine::Object>& data);
  void SetToBegin();
  void SetToBeginScroll();
  void UpdateList();
  void OnPointerClick(OvyraEngine::PointerEventData* eventData) override;
  void setFirstRowIndex(int index);
  void setFirstItemIndex(int index);
  void FreshData();
  void FreshFixCountData();
  void OnDestroy() override;
  // The stopwatch of the creation steps.
  const OvyraEngine::Stopwatch& swTime() const { return swTime_; }

 protected:
  void Awake() override;
  virtual void OnInit();
  virtual void InitItemPos(OvyraEngine::RectTransform* item, int index);
  virtual void clearCache();
  virtual void UpdateShow(bool bUpdateForce);
  virtual void updateItem(int index, OvyraEngine::RectTransform* itemRect, bool bMove);
  virtual void onCreateItem(OvyraEngine::GameObject*) {}
  virtual void onDestroyItem(OvyraEngine::GameObject*) {}
  virtual void onUpdateItem(int, OvyraEngine::GameObject*, const OvyraEngine::Ref<OvyraEngine::Object>&, bool) {}
  virtual void onClickItem(int, OvyraEngine::GameObject*, const OvyraEngine::Ref<OvyraEngine::Object>&,
                           const OvyraEngine::Ref<OvyraEngine::Object>&) {}
  virtual void onSetSelectItem(OvyraEngine::GameObject*, bool) {}
  void DropReferences() override;
  void CreateStep();
  // False when there is neither a pooled object nor a template to clone.
  bool createItem(int index);
  void removeItem(int index);
  OvyraEngine::Vector2 getPosByIndex(int index) const;
  OvyraEngine::Ref<OvyraEngine::Object> Entry(int index) const;
  // The step of one line while scrolling: CellScaleWithGap, or CellScale without a template.
  float LineStep() const;

 private:
  OvyraEngine::Stopwatch swTime_;
};

// Steps a list each frame from its parent object, which stays active while the list is
// hidden during its first creation.
class ListBoxUpdate final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ListBoxUpdate)
 public:
  OvyraEngine::Ref<ListBox> listBox;

 protected:
  void Update() override;
  void DropReferences() override { listBox.Reset(); }
};

}  // namespace OvyraExtend
