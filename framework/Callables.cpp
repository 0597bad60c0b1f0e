#include "framework/Callables.h"

namespace OvyraExtend::Callables {

// Nested types are named after their owner; the platform's generic ones by their arguments.
OVYRA_DELEGATE_IMPL_AS(EffectInstanceLoadCallback, "LoadCallback", "EffectInstance")
OVYRA_DELEGATE_IMPL_AS(LateUpdateHandle, "LateUpdateHandle", "LateUpdateComponent")
OVYRA_DELEGATE_IMPL_AS(AutoDoAction, "AutoDoAction", "LogicManager")
OVYRA_DELEGATE_IMPL_AS(AutoFightAction, "AutoFightAction", "LogicManager")
OVYRA_DELEGATE_IMPL_AS(Action, "Action", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(EventHandler, "EventHandler", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(UIAudioSessionDestroyCallback, "DestroyCallback", "UIAudioSession")
OVYRA_DELEGATE_IMPL_AS(UIEffectInstanceDestroyCallback, "DestroyCallback", "UIEffectInstance")
OVYRA_DELEGATE_IMPL_AS(OnModelLoadedCallBack, "OnModelLoadedCallBack", "UISceneModel")
OVYRA_DELEGATE_IMPL_AS(UpdateHandle, "UpdateHandle", "UpdateComponent")
OVYRA_DELEGATE_IMPL_AS(ClearMemoryAction, "ClearMemoryAction", "Util")
OVYRA_DELEGATE_IMPL_AS(AssetDelegate, "AssetDelegate", "QenDelegateUtil")
OVYRA_DELEGATE_IMPL_AS(ClickDelegate, "ClickDelegate", "QenDelegateUtil")
OVYRA_DELEGATE_IMPL_AS(LongPressDelegate, "LongPressDelegate", "QenDelegateUtil")
OVYRA_DELEGATE_IMPL_AS(StringDelegate, "StringDelegate", "QenDelegateUtil")
OVYRA_DELEGATE_IMPL_AS(ObjectListAction, "Action<List<Object>>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(ObjectAction, "Action<Object>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(ObjectArrayAction, "Action<Object[]>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(SpriteAction, "Action<Sprite>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(TextureAction, "Action<Texture>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(LuaTableAction, "Action<LuaTable>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(IntAction, "Action<Int32>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(StringAction, "Action<String>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(SpriteComparison, "Comparison<Sprite>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(LuaTableComparison, "Comparison<LuaTable>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(IntComparison, "Comparison<Int32>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(StringComparison, "Comparison<String>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(SpritePredicate, "Predicate<Sprite>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(LuaTablePredicate, "Predicate<LuaTable>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(IntPredicate, "Predicate<Int32>", "Ovyra")
OVYRA_DELEGATE_IMPL_AS(StringPredicate, "Predicate<String>", "Ovyra")

}  // namespace OvyraExtend::Callables
