// The tweens scripts drive directly: handles of floats, image alphas and sequences, and the
// static class that makes them.
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine_bindings/BindOvyra.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using namespace OvyraEngine;

namespace {

// Adapters: the tween members answer the tween itself for chaining, which scripts do not
// take, and script functions become native callbacks. A script function's error is
// reported by the bridge, not thrown here.
std::function<void()> Callback(Ref<LuaFunction> f) {
  if (!f) return nullptr;
  return [f] { f->call(); };
}

void TweenKill(Kit::Self<Tween> t, bool complete) { t->Kill(complete); }
void TweenComplete(Kit::Self<Tween> t) { t->Complete(); }
void TweenSetEase(Kit::Self<Tween> t, Ease e) { t->SetEase(e); }
void TweenSetRecyclable(Kit::Self<Tween> t, bool on) { t->SetRecyclable(on); }
void TweenOnComplete(Kit::Self<Tween> t, Ref<LuaFunction> f) { t->OnComplete(Callback(std::move(f))); }
void TweenGoto(Kit::Self<Tween> t, float time) { t->Goto(time); }
bool TweenIsActive(Kit::Self<Tween> t) { return t->IsActive(); }
bool TweenIsComplete(Kit::Self<Tween> t) { return t->IsComplete(); }
float TweenDuration(Kit::Self<Tween> t) { return t->Duration(); }
float TweenElapsed(Kit::Self<Tween> t) { return t->Elapsed(); }

void SequenceAppend(Kit::Self<Sequence> s, Tween* t) { s->Append(Ref<Tween>(t)); }
void SequenceInsert(Kit::Self<Sequence> s, float at, Tween* t) { s->Insert(at, Ref<Tween>(t)); }
void SequenceJoin(Kit::Self<Sequence> s, Tween* t) { s->Join(Ref<Tween>(t)); }
void SequenceAppendInterval(Kit::Self<Sequence> s, float seconds) { s->AppendInterval(seconds); }
void SequenceAppendCallback(Kit::Self<Sequence> s, Ref<LuaFunction> f) { s->AppendCallback(Callback(std::move(f))); }

// The getter answers a number; anything else reads as 0.
Ref<FloatTween> TweensTo(Ref<LuaFunction> get, Ref<LuaFunction> set, float end, float duration) {
  auto read = [get]() -> float {
    if (!get) return 0.0f;
    Ref<Object> r = get->call();
    if (auto* d = dynamic_cast<Boxed<double>*>(r.Get())) return static_cast<float>(d->value);
    if (auto* i = dynamic_cast<Boxed<int32_t>*>(r.Get())) return static_cast<float>(i->value);
    return 0.0f;
  };
  auto write = [set](float v) {
    if (set) set->callWith(static_cast<double>(v));
  };
  return Tweens::To(read, write, end, duration);
}
Ref<FloatTween> TweensFade(MaskableGraphic* g, float end, float duration) { return Tweens::Fade(g, end, duration); }
Ref<Sequence> TweensNewSequence() { return Tweens::NewSequence(); }

constexpr Kit::Class kTween{"OvyraEngine.Tween", &TypeOf<Tween>, nullptr, {
    Kit::Fn<&TweenKill>("Kill"),
    Kit::Fn<&TweenComplete>("Complete"),
    Kit::Fn<&TweenSetEase>("SetEase"),
    Kit::Fn<&TweenSetRecyclable>("SetRecyclable"),
    Kit::Fn<&TweenOnComplete>("OnComplete"),
    Kit::Fn<&TweenGoto>("Goto"),
    Kit::Fn<&TweenIsActive>("IsActive"),
    Kit::Fn<&TweenIsComplete>("IsComplete"),
    Kit::Fn<&TweenDuration>("Duration"),
    Kit::Fn<&TweenElapsed>("Elapsed"),
}};
constexpr Kit::Class kFloatTween{"OvyraEngine.FloatTween", &TypeOf<FloatTween>};
constexpr Kit::Class kSequence{"OvyraEngine.Sequence", &TypeOf<Sequence>, nullptr, {
    Kit::Fn<&SequenceAppend>("Append"),
    Kit::Fn<&SequenceInsert>("Insert"),
    Kit::Fn<&SequenceJoin>("Join"),
    Kit::Fn<&SequenceAppendInterval>("AppendInterval"),
    Kit::Fn<&SequenceAppendCallback>("AppendCallback"),
}};
constexpr Kit::Class kTweens{"OvyraEngine.Tweens", Kit::kStaticClass, nullptr, {
    Kit::Fn<&TweensTo>("To"),
    Kit::Fn<&TweensFade>("Fade"),
    Kit::Fn<&TweensNewSequence>("NewSequence"),
}};

}  // namespace

std::vector<BindFunction> BindDll::GetBindList() {
  return {&Kit::Bind<kTween>, &Kit::Bind<kFloatTween>, &Kit::Bind<kSequence>, &Kit::Bind<kTweens>};
}

}  // namespace Korvalith
