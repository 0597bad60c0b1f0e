/*
 * Moves values over time, one step per Update call, and chains such tweens on a time line. Update
 * steps the running list; Step leads to Goto, which begins a tween on its first move, applies the
 * clamped time and finishes it at the end. A Sequence drives its items through the same Goto, so a
 * tween placed in one is marked nested and leaves the running list. Ended tweens may go to a pool,
 * which hands them out again only while it holds the sole reference. The lists are shared without
 * a lock.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Graphic.h"

namespace OvyraEngine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas, each shifted to its own centre and lifted. At t = 1 the last gives 7.5625 *
// (0.125 / 2.75)^2 + 0.984375 = 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The in, out and in-out forms of a family from its in form.
template <class In>
float Form(int form, float t, In in) {
  // With x * x as the in form, in-out gives 0.125 at t = 0.25 and 0.875 at t = 0.75; the halves
  // meet at 0.5.
  switch (form) {
    case 0:
      return in(t);
    case 1:
      return 1 - in(1 - t);
    default:
      return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
  }
}

float InElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}

// Goes below 0 on the way, about -0.088 at t = 0.5, so a setter can receive values outside the
// range from start to end.
float InBack(float t) {
  constexpr float c1 = 1.70158f;
  return (c1 + 1) * t * t * t - c1 * t * t;
}

float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const int n = static_cast<int>(ease);
  if (ease == Ease::Unset) return Form(1, t, [](float x) { return x * x; });
  if (n >= 2 && n <= 31) {
    // The Ease numbers must stay in blocks of three (in, out, in-out) in the order of the cases
    // below: 9 gives family 2, form 1, the cubic out.
    const int family = (n - 2) / 3, form = (n - 2) % 3;
    switch (family) {
      case 0:
        return Form(form, t, [](float x) { return 1 - std::cos(x * kPi / 2); });
      case 1:
        return Form(form, t, [](float x) { return x * x; });
      case 2:
        return Form(form, t, [](float x) { return x * x * x; });
      case 3:
        return Form(form, t, [](float x) { return x * x * x * x; });
      case 4:
        return Form(form, t, [](float x) { return x * x * x * x * x; });
      case 5:
        // The power form misses 0 and 1 by 2^-10; the ends are exact.
        if (t <= 0 || t >= 1) return t;
        return Form(form, t, InExpo);
      case 6:
        return Form(form, t, [](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); });
      case 7:
        return Form(form, t, InElastic);
      case 8:
        return Form(form, t, InBack);
      default:
        return Form(form, t, [](float x) { return 1 - OutBounce(1 - x); });
    }
  }
  switch (ease) {
    case Ease::InFlash:
      return t * t;
    case Ease::OutFlash:
      return Form(1, t, [](float x) { return x * x; });
    case Ease::InOutFlash:
      return Form(2, t, [](float x) { return x * x; });
    default:
      return t;  // Linear, Flash, and numbers outside the list
  }
}

// ---- the frame's list and the pool

struct TweenRunner {
  std::vector<Ref<Tween>> running;
  std::vector<Ref<Tween>> added;  // started during a step: they move next frame
  std::vector<Ref<Tween>> ended;  // this step's, kept for its capacity
  std::vector<Ref<FloatTween>> pool;
  std::vector<Ref<Sequence>> sequences;
  bool stepping = false;

  static TweenRunner& Get() {
    static TweenRunner r;
    return r;
  }
  void Add(Ref<Tween> t) { (stepping ? added : running).push_back(std::move(t)); }

  Ref<FloatTween> Take() {
    for (size_t i = 0; i < pool.size(); ++i) {
      if (pool[i]->RefCount() != 1) continue;  // a holder kept the killed handle
      Ref<FloatTween> t = std::move(pool[i]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      // The getter, setter, end and duration are not reset here; To overwrites all four before the
      // tween is used.
      t->elapsed_ = 0;
      t->begun_ = t->killed_ = t->completed_ = t->nested_ = false;
      t->recyclable_ = true;
      t->ease_ = Ease::Unset;
      t->onComplete_ = nullptr;
      t->from_ = 0;
      return t;
    }
    return Ref<FloatTween>(new FloatTween());
  }
  void Recycle(Tween* t) {
    if (t->GetType() == Sequence::StaticType()) return RecycleSequence(static_cast<Sequence*>(t));
    auto* f = dynamic_cast<FloatTween*>(t);
    if (f && f->recyclable_ && !f->nested_ && pool.size() < 64) pool.emplace_back(f);
  }
  // A sequence nobody else holds goes back with its tweens nobody else holds: a sequence a
  // frame (a hit on a boss each frame) then costs no allocation.
  void RecycleSequence(Sequence* s) {
    if (!s->recyclable_ || s->RefCount() != 1 || sequences.size() >= 16) return;  // held by `ended` alone
    for (Sequence::Item& i : s->items_) {
      auto* f = dynamic_cast<FloatTween*>(i.tween.Get());
      // A count of 1 means this item alone holds the tween. It is pooled before items_ is cleared,
      // so the pool's reference keeps it alive.
      if (f && f->recyclable_ && f->RefCount() == 1 && pool.size() < 64) {
        f->nested_ = false;
        f->killed_ = true;
        pool.emplace_back(f);
      }
    }
    s->items_.clear();
    sequences.emplace_back(s);
  }
  Ref<Sequence> TakeSequence() {
    for (size_t i = 0; i < sequences.size(); ++i) {
      if (sequences[i]->RefCount() != 1) continue;
      Ref<Sequence> s = std::move(sequences[i]);
      sequences.erase(sequences.begin() + static_cast<std::ptrdiff_t>(i));
      s->elapsed_ = 0;
      s->begun_ = s->killed_ = s->completed_ = s->nested_ = false;
      s->recyclable_ = true;
      s->onComplete_ = nullptr;
      s->duration_ = s->lastStart_ = 0;
      return s;
    }
    return Ref<Sequence>(new Sequence());
  }
};

OVYRA_TYPE_IMPL(Tween, Object, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(FloatTween, Tween, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Sequence, Tween, "OvyraEngine", kEngineModule, kTypeNone)

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease e) {
  ease_ = e;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  onComplete_ = std::move(f);
  return *this;
}
Tween& Tween::SetRecyclable(bool on) {
  recyclable_ = on;
  return *this;
}

void Tween::Goto(float time) {
  if (killed_) return;
  // Beginning on the first move, not on creation, means the start value is read after earlier
  // tweens have changed it.
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  elapsed_ = std::clamp(time, 0.0f, Duration());
  Apply(elapsed_);
  if (elapsed_ >= Duration()) Finish();
}

bool Tween::Step(float dt) {
  if (!IsActive()) return false;
  Goto(elapsed_ + std::max(dt, 0.0f));
  return IsActive();
}

void Tween::Finish() {
  if (completed_) return;
  // Set before the call, so a callback that itself calls Complete or Goto does not run a second
  // time.
  completed_ = true;
  if (onComplete_) {
    // The copy lets the callback replace onComplete_ while it runs. An exception is logged here so
    // that the other tweens still get their step.
    std::function<void()> f = onComplete_;
    try {
      f();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("tween completion: ") + e.what());
    }
  }
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  Goto(Duration());
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  // Complete must come first, as Goto ignores a killed tween. The list entry stays until the next
  // Update drops it.
  if (complete) Complete();
  killed_ = true;
}

void FloatTween::Begin() { from_ = get_ ? get_() : 0.0f; }

// A zero duration counts as finished and jumps to the end value. From 2 to 6, half the time gives
// 4 with Linear and 5 with Unset, whose eased value is 0.75.
void FloatTween::Apply(float elapsed) {
  const float p = duration_ > 0 ? elapsed / duration_ : 1.0f;
  if (set_) set_(from_ + (to_ - from_) * Evaluate(ease_, p));
}

// Stretches the sequence to cover t, whose duration is read here. Append 1 s, Join 0.5 s,
// AppendInterval 0.5 s, Append 2 s puts the tweens at 0, 0 and 1.5 and makes 3.5 s in all. A null
// tween or the sequence itself is ignored.
Sequence& Sequence::Place(float at, Ref<Tween> t) {
  if (!t || t.Get() == this) return *this;
  t->nested_ = true;
  lastStart_ = at;
  duration_ = std::max(duration_, at + t->Duration());
  items_.push_back({at, std::move(t), nullptr, false});
  return *this;
}
Sequence& Sequence::Append(Ref<Tween> t) { return Place(duration_, std::move(t)); }
Sequence& Sequence::Insert(float at, Ref<Tween> t) { return Place(std::max(at, 0.0f), std::move(t)); }
Sequence& Sequence::Join(Ref<Tween> t) { return Place(lastStart_, std::move(t)); }
Sequence& Sequence::AppendInterval(float seconds) {
  duration_ += std::max(seconds, 0.0f);
  return *this;
}
// A callback takes no time and leaves lastStart_ alone, so a Join after it still lines up with the
// last tween placed.
Sequence& Sequence::AppendCallback(std::function<void()> f) {
  items_.push_back({duration_, nullptr, std::move(f), false});
  return *this;
}

void Sequence::Begin() {
  for (Item& i : items_) i.called = false;
}

void Sequence::Apply(float elapsed) {
  // An ease on the sequence bends the whole time line: 2 s into 4 s with an x * x ease reads the
  // items at 1 s.
  const float line = ease_ == Ease::Unset || duration_ <= 0 ? elapsed : Evaluate(ease_, elapsed / duration_) * duration_;
  // In time-line order, so a later tween of the same target wins.
  for (Item& i : items_) {
    if (line < i.at) continue;
    if (i.call) {
      if (!i.called) {
        i.called = true;
        std::function<void()> f = i.call;
        try {
          f();
        } catch (const std::exception& e) {
          Debug::LogError(std::string("tween callback: ") + e.what());
        }
      }
      continue;
    }
    if (i.tween->killed_) continue;
    // An item at 1.5 with the line at 2 goes to 0.5. Goto clamps, so a tween past its end has its
    // end value set again on each step.
    i.tween->Goto(line - i.at);
  }
}

Ref<FloatTween> Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  Ref<FloatTween> t = TweenRunner::Get().Take();
  t->get_ = std::move(get);
  t->set_ = std::move(set);
  t->to_ = end;
  // An infinite duration or one that is not a number becomes 0, which ends the tween on its first
  // step.
  t->duration_ = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  TweenRunner::Get().Add(t);
  return t;
}

Ref<FloatTween> Tweens::Fade(MaskableGraphic* graphic, float end, float duration) {
  Ref<MaskableGraphic> g(graphic);
  // Both closures hold a Ref and ask Alive each time, so a fade that outlasts its graphic runs on
  // without writing.
  return To([g] { return Alive(g) ? g->color.a : 0.0f; },
            [g](float a) {
              if (Alive(g)) g->color.a = a;
            },
            end, duration);
}

Ref<Sequence> Tweens::NewSequence() {
  Ref<Sequence> s = TweenRunner::Get().TakeSequence();
  s->ease_ = Ease::Linear;
  TweenRunner::Get().Add(s);
  return s;
}

void Tweens::Update(float dt) {
  TweenRunner& r = TweenRunner::Get();
  r.stepping = true;
  std::vector<Ref<Tween>>& ended = r.ended;
  bool nested = false;  // moved into a sequence since the last step: they leave the list
  for (size_t i = 0; i < r.running.size(); ++i) {
    // Nested tweens are passed over below, since their sequence moves them; a step here as well
    // would advance them twice.
    Ref<Tween> t = r.running[i];
    if (t->nested_)
      nested = true;
    else if (!t->Step(dt))
      ended.push_back(t);
  }
  r.stepping = false;
  if (nested || !ended.empty()) {
    // Erasing comes before recycling: the running list's reference would otherwise count, and
    // RecycleSequence needs the count to be 1.
    std::erase_if(r.running, [](const Ref<Tween>& t) { return t->nested_ || !t->IsActive(); });
    for (Ref<Tween>& t : ended) {
      t->killed_ = true;  // a completed tween is done with
      r.Recycle(t.Get());
    }
    ended.clear();
  }
  for (Ref<Tween>& t : r.added) r.running.push_back(std::move(t));
  r.added.clear();
}

size_t Tweens::ActiveCount() {
  size_t n = 0;
  for (auto& t : TweenRunner::Get().running)
    if (t->IsActive() && !t->nested_) ++n;
  return n;
}

void Tweens::Reset() {
  TweenRunner& r = TweenRunner::Get();
  // Killed before release, so a handle still held elsewhere ignores later Goto and Complete calls.
  for (auto& t : r.running) t->killed_ = true;
  r.running.clear();
  r.added.clear();
  r.ended.clear();
  r.pool.clear();
  r.sequences.clear();
}

static const bool kTweenReset = ProcessState::OnReset("tweens", ProcessState::Layer::Engine, &Tweens::Reset);

}  // namespace OvyraEngine
