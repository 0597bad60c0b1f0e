#pragma once
// Binding tables of the game's classes below the start-up code. The registration list
// "Korvalith.BindCustom" that orders them is the composition root's.
#include "engine/Component.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraEngine {
class Type;
}

namespace OvyraExtend {

// A static class's type for its binding table (made on first use).
const OvyraEngine::Type* StaticClass(const char* name);

// Calling a manager's class table makes a new manager; no scene object carries it, so the
// engine reports it as absent and the script receives nil.
template <class C>
OvyraEngine::Ref<C> NewManager() {
  auto made = OvyraEngine::MakeRef<C>();
  return made->gameObject() ? made : nullptr;
}
template <class C>
int ManagerConstructor(lua_State* L) {
  return Korvalith::Kit::Static<&NewManager<C>>(L);
}

void BindTimerManager(lua_State* L);
void BindUtil(lua_State* L);
void BindEventManager(lua_State* L);
void BindExport2Lua(lua_State* L);
void BindNetworkManager(lua_State* L);

// The platform collections and the string type, under the game's short names.
void BindListInt(lua_State* L);
void BindDictIntStr(lua_State* L);
void BindDictStrObject(lua_State* L);
void BindString(lua_State* L);
void BindListData(lua_State* L);
void BindListSprite(lua_State* L);
void BindListString(lua_State* L);

// Registry descriptors of the game's bound classes whose own classes (or whose type
// descriptors) come with their owners: names and bases only, the same descriptors those
// classes answer once they register themselves.
struct GameTypes {
  static const OvyraEngine::Type* ActorShowImageUtil();
  static const OvyraEngine::Type* CharCreateShow();
  static const OvyraEngine::Type* EffectFade();
  static const OvyraEngine::Type* ListBox();
  static const OvyraEngine::Type* ListItem();
  static const OvyraEngine::Type* LuaListBox();
  static const OvyraEngine::Type* LuaListItem();
  static const OvyraEngine::Type* ListBoxUnequalHeight();
  static const OvyraEngine::Type* ListBoxVHeight();
  static const OvyraEngine::Type* UISpriteAnimation();
  static const OvyraEngine::Type* PanelFloatTip();
  static const OvyraEngine::Type* NumText();
  static const OvyraEngine::Type* EffectInstance();
  static const OvyraEngine::Type* UIEffectInstance();
  static const OvyraEngine::Type* MapComponent();
  static const OvyraEngine::Type* UIParticleMask();
  static const OvyraEngine::Type* ImageFocus();
  static const OvyraEngine::Type* QenRichText();
  static const OvyraEngine::Type* LuaRichText();
  static const OvyraEngine::Type* WordArt();
  static const OvyraEngine::Type* UGUIPassEvent();
  static const OvyraEngine::Type* MoveObject2Object();
  static const OvyraEngine::Type* MoveCamera();
  static const OvyraEngine::Type* UIAudioSession();
  static const OvyraEngine::Type* AudioSession();
  static const OvyraEngine::Type* ActorShowImage();
  static const OvyraEngine::Type* UIGradient();
  static const OvyraEngine::Type* RingGraphic();
  static const OvyraEngine::Type* PhotoComponent();
  static const OvyraEngine::Type* UISceneModelUitl();
  static const OvyraEngine::Type* UISceneModel();
  static const OvyraEngine::Type* ShadowUISceneCamera();
};

}  // namespace OvyraExtend
