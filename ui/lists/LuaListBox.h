#pragma once
// The list view the scripts drive: the core's hooks call script functions (one create
// function on the list, four item functions on each item's LuaListItem), and scripts get the
// set-up the core lacks: direction, page from an item size or counts, gap, a template built
// from a size, paging by drag, centring, jumps, the selected index and clearing. Settings
// given before the list is initialised are kept and applied when it is.
#include "script_bridge/LuaVar.h"
#include "ui/lists/ListBox.h"

namespace OvyraExtend {

class LuaListItem : public ListItem {
  OVYRA_TYPE(LuaListItem)
 public:
  OvyraEngine::Ref<Korvalith::LuaFunction> luaUpdateHandle;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaClickHandle;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaDestroyHandle;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaSelectHandle;

  void SetUpdateHandle(const OvyraEngine::Ref<Korvalith::LuaFunction>& f) { luaUpdateHandle = f; }
  void SetClickHandle(const OvyraEngine::Ref<Korvalith::LuaFunction>& f) { luaClickHandle = f; }
  void SetSelectHandle(const OvyraEngine::Ref<Korvalith::LuaFunction>& f) { luaSelectHandle = f; }
  void SetDestroyHandle(const OvyraEngine::Ref<Korvalith::LuaFunction>& f) { luaDestroyHandle = f; }

  void OnUpdateItem(int index, const OvyraEngine::Ref<OvyraEngine::Object>& data, bool bNoUpdate,
                    bool bSelecte) override;
  void OnClickItem(int index, const OvyraEngine::Ref<OvyraEngine::Object>& oldData,
                   const OvyraEngine::Ref<OvyraEngine::Object>& newData) override;
  void onSelectItem(bool bState) override;
  void onDestroyItem() override;

 protected:
  void DropReferences() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

class LuaListBox : public ListBox {
  OVYRA_TYPE(LuaListBox)
 public:
  OvyraEngine::Ref<Korvalith::LuaFunction> luaCreateHandle;
  OvyraEngine::Vector2 begDragPos;
  int itemRowX = 0;
  int itemClowY = 0;
  bool bHorizontalDire = false;
  float nInitItemW = 0;
  float nInitItemH = 0;
  bool bSetItemWH = false;
  bool bSetData = false;

  void Data(const OvyraEngine::Ref<OvyraEngine::Object>& data) override;
  float MaxPrevPos() const override;
  virtual void SetItemSize(float width, float height);
  virtual void SetShowIndex(int nIndex);

  void SetLayOutSize();
  void SetPage(int x, int y);
  void SetGap(OvyraEngine::Vector2 gap) { m_Gap = gap; }
  void SetItemCreateHandle(const OvyraEngine::Ref<Korvalith::LuaFunction>& f) { luaCreateHandle = f; }
  void SetHorizontalDire();
  void SetScrollPage();
  void SetInitSelectItemIndex(int nSelectIndex) { nOldSelectIndex = nSelectIndex; }
  void MoveToPageIndex(bool isBack);
  bool IsEnd() const;
  void ResetSelectIndex() { nOldSelectIndex = 0; }
  int GetCurrentIndex() const { return m_CurrentIndex; }
  void SetInCenter(bool InCenter);
  void ClearList();
  void OnBeginDrag(const OvyraEngine::Ref<OvyraEngine::Object>& eventData);
  void OnEndDrag(const OvyraEngine::Ref<OvyraEngine::Object>& eventData);

 protected:
  void OnInit() override;
  void onCreateItem(OvyraEngine::GameObject* item) override;
  void onDestroyItem(OvyraEngine::GameObject* item) override;
  void onUpdateItem(int index, OvyraEngine::GameObject* item, const OvyraEngine::Ref<OvyraEngine::Object>& data,
                    bool bNoUpdate) override;
  void onClickItem(int index, OvyraEngine::GameObject* item, const OvyraEngine::Ref<OvyraEngine::Object>& oldData,
                   const OvyraEngine::Ref<OvyraEngine::Object>& newData) override;
  void onSetSelectItem(OvyraEngine::GameObject* item, bool bState) override;
  void DropReferences() override;
  // The variable-height lists' own template: made once under the scroll view, hidden, and
  // built by the create function.
  void CreateBaseCell();
  // The object that new templates go under: the scroll view's, else the list's parent.
  OvyraEngine::Transform* TemplateParent() const;
  // Width and height of the scroll view's rectangle; zero without one.
  OvyraEngine::Vector2 ViewSize() const;
};

}  // namespace OvyraExtend
