#pragma once
// Vertical lists whose items differ in height, one item per line.
//
// ListBoxVHeight learns an entry's height from its item once the script's update function
// has sized it, and keeps it in the entry's script table ("nRealHeight", "bSetHeight",
// "bDefaultHeight"), so an entry scrolled out and back is not measured again. It recycles one
// item at a time and can jump to an entry, typically the newest.
//
// ListBoxUnequalHeight binds every entry once when data are given, measures each from the
// first child of the object that shows it (the hidden template for entries outside the
// window) and recycles by those heights, which it keeps for its whole life.
#include <map>
#include <optional>
#include <vector>

#include "script_bridge/LuaVar.h"
#include "ui/lists/LuaListBox.h"

namespace OvyraExtend {

class ListBoxVHeight : public LuaListBox {
  OVYRA_TYPE(ListBoxVHeight)
 public:
  ListBoxVHeight();
  int displayCount = 10;
  float nViewHeight = 689;
  float _nDefaultItemHeight = 0;
  bool bUpdateOnSet = true;
  int nLastCount = 0;
  bool bDirty = false;
  bool bInitIndex = false;
  OvyraEngine::Ref<OvyraEngine::RectTransform> oFirstRect;

  // The template's height once known, 106 without a template.
  float nDefaultItemHeight();
  int GetPageScale() const override { return 1; }
  void Data(const OvyraEngine::Ref<OvyraEngine::Object>& data) override;
  float MaxPrevPos() const override;
  void SetShowIndex(int nIndex) override;
  void UpdateScrollSize(int index, OvyraEngine::RectTransform* itemRect, bool bChangeSize);
  float GetFirstRectSizeY() const;
  // The top of an entry: the heights of the entries before it.
  float GetPosByIndex(int nIndex) const;

 protected:
  void OnInit() override;
  void InitItemPos(OvyraEngine::RectTransform* item, int index) override;
  void UpdateShow(bool bUpdateForce) override;
  void updateItem(int index, OvyraEngine::RectTransform* itemRect, bool bUpdate) override;
  void DropReferences() override;

 private:
  OvyraEngine::Ref<Korvalith::LuaTable> TableOf(int index) const;
  // An entry's "nRealHeight" as a float, none when absent or unreadable.
  std::optional<float> RealHeight(Korvalith::LuaTable* t) const;
  float HeightOf(int index) const;
  // Enough items for the entries that fill the view, plus the buffer, made at once.
  void MakeWindowItems();
  float cachedDefault_ = 106;  // nDefaultItemHeight as last worked out, for const readers
};

class ListBoxUnequalHeight : public LuaListBox {
  OVYRA_TYPE(ListBoxUnequalHeight)
 public:
  // Heights are kept as measured; rounding them would move every later item.
  std::map<int, float> dicHeight;
  std::vector<float> dicFreeHeight;
  int displayCount = 0;
  float nMaxHeightTemp = 0;

  int GetPageScale() const override { return 1; }
  void SetItemSize(float, float) override {}
  void Data(const OvyraEngine::Ref<OvyraEngine::Object>& data) override;
  void SetShowIndex(int nIndex) override { SetIndex(nIndex); }
  void SetIndex(int nIndex);
  void RandomHeightData();
  void calcItemHeight(int index);
  float GetItemPosByIndex(int nIndex) const;
  float GetMaxPrevPos() const;
  void moveItemToIndex(int index, OvyraEngine::RectTransform* item);
  void UpdateSetItemPos(OvyraEngine::RectTransform* itemTemp, int index, int nFlag);

 protected:
  void OnInit() override;
  void InitItemPos(OvyraEngine::RectTransform* item, int index) override;
  void clearCache() override;
  void UpdateShow(bool bUpdateForce) override;

 private:
  float ViewHeight() const;
};

}  // namespace OvyraExtend
