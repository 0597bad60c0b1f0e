#pragma once
// Bind functions of the portraits, the UI stage models, the focus and pass-through widgets
// and the UI sounds' and UI effects' wrappers, for the game's registration list.
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

void BindActorShowImageUtil(lua_State* L);
void BindActorShowImage(lua_State* L);
void BindUISceneModelUitl(lua_State* L);
void BindUISceneModel(lua_State* L);
void BindImageFocus(lua_State* L);
void BindUGUIPassEvent(lua_State* L);
void BindUIAudioSession(lua_State* L);
void BindUIEffectInstance(lua_State* L);

}  // namespace OvyraExtend
