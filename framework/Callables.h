#pragma once
// The callable types scripts hand to the game's members, each declared once by name and
// signature. A script function converts to exactly one of them (LuaDelegation); owners
// store them, combine them and remove them by identity. Objects a callable passes on are
// pushed to the script as objects, engine objects as handles (nil once destroyed).
//
// The classes named here are declared only: a file that converts or invokes a callable
// includes the classes it passes. This header stays light, as the framework's own headers
// include it.
#include <cstdint>
#include <string>

#include "engine/core/Delegate.h"

namespace OvyraEngine {
class EngineObject;
class Sprite;
class Texture2D;
class ObjectList;
class ObjectArray;
}  // namespace OvyraEngine
namespace Korvalith {
class LuaTable;
}

namespace OvyraExtend {

class EventArgs;
class EffectInstance;

namespace Callables {

using OvyraEngine::Ref;
using Korvalith::LuaTable;
using OvyraEngine::Sprite;
using OvyraEngine::Texture2D;

OVYRA_DELEGATE(EffectInstanceLoadCallback, void(Ref<EffectInstance>))
OVYRA_DELEGATE(LateUpdateHandle, void())
OVYRA_DELEGATE(AutoDoAction, bool())
OVYRA_DELEGATE(AutoFightAction, void(bool))
OVYRA_DELEGATE(Action, void())
OVYRA_DELEGATE(EventHandler, void(Ref<OvyraEngine::Object> sender, Ref<EventArgs> args))
// The session's class comes with the UI sound owner; it is pushed as any object.
OVYRA_DELEGATE(UIAudioSessionDestroyCallback, void(Ref<OvyraEngine::Object>))
OVYRA_DELEGATE(UIEffectInstanceDestroyCallback, void(Ref<EffectInstance>))
OVYRA_DELEGATE(OnModelLoadedCallBack, void())
OVYRA_DELEGATE(UpdateHandle, void())
OVYRA_DELEGATE(ClearMemoryAction, void())
OVYRA_DELEGATE(AssetDelegate, Ref<OvyraEngine::EngineObject>(std::string assetPath, const OvyraEngine::Type* assetType))
OVYRA_DELEGATE(ClickDelegate, void())
OVYRA_DELEGATE(LongPressDelegate, void())
OVYRA_DELEGATE(StringDelegate, void(std::string arg))
OVYRA_DELEGATE(ObjectListAction, void(Ref<OvyraEngine::ObjectList>))
OVYRA_DELEGATE(ObjectAction, void(Ref<OvyraEngine::EngineObject>))
OVYRA_DELEGATE(ObjectArrayAction, void(Ref<OvyraEngine::ObjectArray>))
OVYRA_DELEGATE(SpriteAction, void(Ref<Sprite>))
OVYRA_DELEGATE(TextureAction, void(Ref<Texture2D>))
OVYRA_DELEGATE(LuaTableAction, void(Ref<LuaTable>))
OVYRA_DELEGATE(IntAction, void(int32_t))
OVYRA_DELEGATE(StringAction, void(std::string))
OVYRA_DELEGATE(SpriteComparison, int32_t(Ref<Sprite>, Ref<Sprite>))
OVYRA_DELEGATE(LuaTableComparison, int32_t(Ref<LuaTable>, Ref<LuaTable>))
OVYRA_DELEGATE(IntComparison, int32_t(int32_t, int32_t))
OVYRA_DELEGATE(StringComparison, int32_t(std::string, std::string))
OVYRA_DELEGATE(SpritePredicate, bool(Ref<Sprite>))
OVYRA_DELEGATE(LuaTablePredicate, bool(Ref<LuaTable>))
OVYRA_DELEGATE(IntPredicate, bool(int32_t))
OVYRA_DELEGATE(StringPredicate, bool(std::string))

// One callable per script function, but a native caller may wrap the same function twice:
// two callables are the same when their invocation lists name the same targets in order.
template <class D>
bool SameCallable(const D* a, const D* b) {
  if (a == b) return true;
  if (!a || !b || a->Count() != b->Count()) return false;
  for (size_t i = 0; i < a->Count(); ++i)
    if (a->InvocationList()[i].identity != b->InvocationList()[i].identity) return false;
  return true;
}

}  // namespace Callables
}  // namespace OvyraExtend
