#pragma once
// Bound classes of the game's classes below the start-up code (docs/bindings.md). The
// registration list "Korvalith.BindCustom" that orders them is the composition root's.
#include "engine/Component.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraEngine {
class Type;
}

namespace OvyraExtend {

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

// Files Util's members that take an engine object or vector first as members of those engine
// classes (Korvalith::EngineExtensions); to be called before the engine lists run.
void FileUtilExtensions();

// The bound classes of this folder's binding files, for the game's registration list.
// EffectBindings.cpp
extern const Korvalith::Kit::Class kEffectInstance, kUIEffectInstance, kEffectFade, kUIParticleMask;
// GameBindings.cpp
extern const Korvalith::Kit::Class kTimerManager, kUtil, kEventManager;
// Export2LuaBindings.cpp: the class table "Export2Lua", its rows concatenated from three files.
void RegisterExport2Lua(lua_State* L);
// MapBindings.cpp
extern const Korvalith::Kit::Class kMapComponent, kPhotoComponent, kMoveCamera, kMoveObject2Object,
    kShadowUISceneCamera, kCharCreateShow;
// NetBindings.cpp
extern const Korvalith::Kit::Class kNetworkManager;
// QualityBindings.cpp
extern const Korvalith::Kit::Class kQualityManager, kObjectPoolManager;
// SettingBindings.cpp
extern const Korvalith::Kit::Class kSettingManager;
// LogicManagerBindings.cpp
extern const Korvalith::Kit::Class kLogicManager;
// SoundBindings.cpp
extern const Korvalith::Kit::Class kSoundManager, kAudioSession;
// PlatformBindings.cpp
extern const Korvalith::Kit::Class kListInt, kDictIntStr, kDictStrObject, kString, kListData, kListSprite,
    kListString;
// PresentationBindings.cpp
extern const Korvalith::Kit::Class kActorShowImageUtil, kActorShowImage, kUISceneModelUitl, kUISceneModel,
    kImageFocus, kUGUIPassEvent, kUIAudioSession;
// UIBindings.cpp
extern const Korvalith::Kit::Class kQenRichText, kLuaRichText, kListBox, kListItem, kLuaListBox, kLuaListItem,
    kListBoxVHeight, kListBoxUnequalHeight, kRingGraphic, kUISpriteAnimation, kNumText, kFloatTip, kWordArt,
    kUIGradient;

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
  static const OvyraEngine::Type* ActorShowImage();
  static const OvyraEngine::Type* UIGradient();
  static const OvyraEngine::Type* RingGraphic();
  static const OvyraEngine::Type* PhotoComponent();
  static const OvyraEngine::Type* UISceneModelUitl();
  static const OvyraEngine::Type* UISceneModel();
  static const OvyraEngine::Type* ShadowUISceneCamera();
};

}  // namespace OvyraExtend
