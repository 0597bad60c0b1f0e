/*
 * Draws a segmented ring, plays sprite frames on an image and passes a mask rectangle to particle
 * materials; it also registers template builders for a gradient and a script list. The ring keeps
 * its segments in a list that Join fills and DrawRing turns into triangles when the mesh is
 * populated. The animation needs frames and an image before Update can show anything. The particle
 * mask computes its area in SetMask, which runs when the component is enabled.
 */
#include "ui/UIWidgets.h"

#include <cmath>
#include <mutex>

#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Boxed.h"
#include "engine/core/List.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TemplateLinks.h"
#include "engine/ui/UIElements.h"
#include "framework/Util.h"
#include "ui/TextMeshEffects.h"
#include "ui/lists/LuaListBox.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(RingGraphic, MaskableGraphic, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UISpriteAnimation, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(UIParticleMask, Mask, "", kGameModule, kTypeNone)

RingData::RingData(float share) : percent(share) {
  const float k = share / 100;
  ringColor = {k, k, k, k};
}

}  // namespace OvyraExtend

const OvyraEngine::Type* OvyraEngine::TypeOfT<OvyraExtend::RingData>::Get() {
  static const Type* t =
      Type::Register({"RingData", "", kGameModule, TypeOf<int32_t>()->BaseType(), kTypeValueType, nullptr});
  return t;
}

namespace OvyraExtend {

// ---- ring

void RingGraphic::Init(float outer, float inner, float interval) {
  outerRadius = outer;
  innerRadius = inner;
  intervalAngle = interval;
}

// Clear and Join go through here and throw without a list, while DrawRing and OnPopulateMesh treat
// a missing list as nothing to draw.
RingGraphic::RingList& RingGraphic::Segments() const {
  if (!rings) throw NullReferenceException("Object reference not set to an instance of an object.");
  return *rings;
}

void RingGraphic::Clear() { Segments().Clear(); }

void RingGraphic::Join(float percent, Color color) { Segments().Add(RingData(percent, color)); }

void RingGraphic::Join(const std::vector<float>& percents, const std::vector<Color>& colors) {
  RingList& list = Segments();
  // Checked before the first Add, so a refused call appends nothing. Surplus colours are ignored:
  // 2 shares with 3 colours add 2 segments.
  if (colors.size() < percents.size())
    throw IndexOutOfRangeException(Format("RingGraphic.Join: {0} shares but {1} colours", percents.size(), colors.size()));
  for (size_t i = 0; i < percents.size(); ++i) list.Add(RingData(percents[i], colors[i]));
}

void RingGraphic::ResetAndJoin(const std::vector<float>& percents, const std::vector<Color>& colors) {
  // Checked before the entries go: a refused call leaves the ring as it was.
  if (colors.size() < percents.size()) Join(percents, colors);
  Clear();
  Join(percents, colors);
}

UIVertex RingGraphic::GetUIVertex(Vector2 point, Color dataColor) {
  UIVertex v;
  v.position = {point.x, point.y, 0};
  v.color = Color32(dataColor);
  v.uv0 = {0, 0};
  return v;
}

// Lays the segments one after another from angle 0, each as a row of quads between the inner and
// outer radius, six vertices to a quad.
Ref<List<UIVertex>> RingGraphic::DrawRing() const {
  auto list = MakeRef<OvyraEngine::List<UIVertex>>();
  if (!rings || rings->items.empty()) return list;
  const std::vector<RingData>& segments = rings->items;
  std::vector<UIVertex>& out = list->items;
  constexpr float kPi = 3.14159265358979f;
  // A step of zero or less (or NaN) would never reach a segment's end: such a value draws
  // with the default step count.
  const float smooth = Smooth > 0 ? Smooth : 50;
  const float gap = intervalAngle * kPi / 180;
  // Smooth counts steps in a full turn, not per segment: 50 gives 7.2 degrees a step.
  const float step = 2 * kPi / smooth;
  // One gap precedes each segment, and the shares divide what the gaps leave. With 3 segments and
  // an interval of 10 degrees, 330 remain; a first segment with percent 0.5 runs from 10 to 175
  // degrees.
  const float available = 2 * kPi - gap * static_cast<float>(segments.size());
  float a = 0;
  auto at = [](float t, float r) { return Vector2(std::cos(t) * r, std::sin(t) * r); };
  for (const RingData& ring : segments) {
    const float start = a + gap;
    const float end = start + available * ring.percent;
    a = end;
    for (float t = start; t < end;) {
      const float t2 = t + step;
      if (!(t2 > t)) break;  // a step lost to float precision would spin forever
      out.push_back(GetUIVertex(at(t, innerRadius), ring.ringColor));
      out.push_back(GetUIVertex(at(t2, innerRadius), ring.ringColor));
      out.push_back(GetUIVertex(at(t, outerRadius), ring.ringColor));
      out.push_back(GetUIVertex(at(t, outerRadius), ring.ringColor));
      out.push_back(GetUIVertex(at(t2, innerRadius), ring.ringColor));
      out.push_back(GetUIVertex(at(t2, outerRadius), ring.ringColor));
      t = t2;
    }
  }
  return list;
}

void RingGraphic::OnPopulateMesh(VertexHelper& vh) {
  // Without a list vh keeps what it holds; with an empty list it is cleared and nothing is added.
  if (!rings) return;
  vh.Clear();
  vh.AddUIVertexTriangleStream(DrawRing()->items);
}

Ref<Component> RingGraphic::Clone() const {
  Ref<RingGraphic> g(new RingGraphic());
  CopyTo(*g);
  g->intervalAngle = intervalAngle;
  g->Smooth = Smooth;
  g->innerRadius = innerRadius;
  g->outerRadius = outerRadius;
  // A copy's segments are its own.
  g->rings = rings ? MakeRef<RingList>(rings->items) : nullptr;
  return g;
}

// ---- sprite animation

void UISpriteAnimation::Awake() {
  if (!imageSource) imageSource = GetComponent<Image>();
}

void UISpriteAnimation::Start() {
  if (autoPlay) {
    Play();
  } else {
    isPlaying_ = false;
  }
}

void UISpriteAnimation::Play() {
  isPlaying_ = true;
  forward = true;
}

void UISpriteAnimation::PlayReverse() {
  isPlaying_ = true;
  forward = false;
}

void UISpriteAnimation::Stop() {
  curFrame_ = 0;
  ShowFrame(0);
  isPlaying_ = false;
}

void UISpriteAnimation::Rewind() {
  curFrame_ = 0;
  ShowFrame(0);
  Play();
}

bool UISpriteAnimation::IsAtlas(const Object* atlas) {
  auto* arr = dynamic_cast<const Array*>(atlas);
  return arr && arr->ElementType() && Sprite::StaticType()->IsAssignableFrom(arr->ElementType());
}

std::vector<Ref<Sprite>> UISpriteAnimation::SpritesOf(const Object* atlas) {
  std::vector<Ref<Sprite>> sprites;
  if (!IsAtlas(atlas)) return sprites;
  auto* arr = static_cast<const Array*>(atlas);
  for (int i = 0, n = arr->Length(); i < n; ++i) sprites.push_back(DynamicRefCast<Sprite>(arr->GetValue(i)));
  return sprites;
}

// With a prefix each name is read, so a missing sprite throws before the old frames are cleared;
// without one, missing sprites are skipped. curFrame_ stays as it was, even if the new set is
// shorter.
void UISpriteAnimation::SetAtlas(const std::vector<Ref<Sprite>>& atlas, std::string_view prefix) {
  if (!prefix.empty())
    for (const Ref<Sprite>& s : atlas)
      if (!s) throw NullReferenceException("UISpriteAnimation.SetAtlas: the atlas has a missing sprite");
  spriteFrames.clear();
  for (const Ref<Sprite>& s : atlas) {
    if (!s) continue;
    if (prefix.empty() || s->name().starts_with(prefix)) spriteFrames.push_back(s);
  }
}

void UISpriteAnimation::Update() {
  if (!isPlaying_ || spriteFrames.empty()) return;
  // A rate of zero or less holds the frame shown.
  if (!(FPS > 0)) return;
  delta_ += Time::deltaTime();
  // The wait must be longer than 1 / FPS, and the excess is dropped: at 10 FPS with updates of
  // 0.04 s the frame changes on the third, at 0.12 s, and counting restarts at 0. One update moves
  // at most one frame.
  if (!(delta_ > 1 / FPS)) return;
  delta_ = 0;
  const int last = frameCount() - 1;
  int next = curFrame_ + (forward ? 1 : -1);
  // Past either end a loop wraps, while a single run stops with its final frame still shown: of 4
  // frames, 3 goes to 0 forwards and 0 to 3 in reverse.
  if (next > last) {
    if (!loop) {
      isPlaying_ = false;
      return;
    }
    next = 0;
  } else if (next < 0) {
    if (!loop) {
      isPlaying_ = false;
      return;
    }
    next = last;
  }
  curFrame_ = next;
  ShowFrame(curFrame_);
}

void UISpriteAnimation::ShowFrame(int k) {
  if (k < 0 || k >= frameCount() || !Alive(imageSource)) return;
  const Ref<Sprite>& s = spriteFrames[static_cast<size_t>(k)];
  imageSource->sprite = s;
  if (nativeSize && s) {
    if (auto* rt = dynamic_cast<RectTransform*>(imageSource->transform())) rt->SetSizeDelta(s->rect().size());
  }
  imageSource->SetAllDirty();
}

// imageSource and the play position are not copied, so the copy does not draw on the original's
// image; Awake looks for one on its own object.
Ref<Component> UISpriteAnimation::Clone() const {
  Ref<UISpriteAnimation> a(new UISpriteAnimation());
  a->FPS = FPS;
  a->forward = forward;
  a->autoPlay = autoPlay;
  a->nativeSize = nativeSize;
  a->loop = loop;
  a->spriteFrames = spriteFrames;
  a->SetEnabled(enabled());
  return a;
}

// ---- particle mask

void UIParticleMask::OnEnable() {
  Mask::OnEnable();
  SetMask();
}

void UIParticleMask::FindCamera() {
  Ref<Image> image = GetComponent<Image>();
  if (!Alive(image)) return;
  Canvas* root = nullptr;
  // The walk goes on to the top and overwrites root at each canvas, so the outermost one supplies
  // the camera. Without a canvas the earlier camera stays.
  for (Transform* t = image->transform(); t; t = t->parent()) {
    if (Ref<Canvas> c = t->gameObject()->GetComponent<Canvas>(); Alive(c)) root = c.Get();
  }
  if (root) camera = root->worldCamera;
}

void UIParticleMask::FindMaterials() {
  particleMaterials.clear();
  GameObject* go = gameObject();
  if (!go) return;
  for (const Ref<ParticleSystemRenderer>& r : go->GetComponentsInChildren<ParticleSystemRenderer>(true)) {
    // These are the shared materials, so the mask set on them reaches every renderer that uses the
    // same material.
    if (Material* m = r->sharedMaterial()) particleMaterials.emplace_back(m);
  }
}

void UIParticleMask::SetMask() {
  FindCamera();
  FindMaterials();
  auto* rect = dynamic_cast<RectTransform*>(transform());
  if (!Alive(camera) || !rect) return;
  rect->GetWorldCorners(corners);
  const Vector3 bottomLeft = camera->WorldToViewportPoint(corners[0]);
  const Vector3 topRight = camera->WorldToViewportPoint(corners[2]);
  // Viewport coordinates 0 to 1 become -1 to 1: a rect from 0.25 to 0.75 gives -0.5 to 0.5. The
  // vector holds left, bottom, right and top.
  const Vector4 area(bottomLeft.x * 2 - 1, bottomLeft.y * 2 - 1, topRight.x * 2 - 1, topRight.y * 2 - 1);
  for (const Ref<Material>& m : particleMaterials) m->SetVector("_Mask", area);
}

Ref<Component> UIParticleMask::Clone() const {
  Ref<UIParticleMask> m(new UIParticleMask());
  CopyTo(*m);
  return m;
}

void RegisterUIWidgetTemplateComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    Template::RegisterComponent("UIGradient", [](GameObject& go, const nlohmann::json& f) {
      auto g = go.AddComponent<UIGradient>();
      auto hex = [&](const char* key, Color32& out) {
        if (f.contains(key) && f[key].is_string()) out = Color32(Util::HexToColor(f[key].get<std::string>()));
      };
      hex("top", g->topColor);
      hex("bottom", g->bottomColor);
    });
    // A script list and its cell, an object below it that every item is copied from.
    Template::RegisterComponent("LuaListBox", [](GameObject& go, const nlohmann::json& f) {
      Ref<LuaListBox> list = go.AddComponent<LuaListBox>();
      // The component is already added, so a list without a cell path still exists but gets no
      // cell here.
      if (!f.contains("cell") || !f["cell"].is_string()) return;
      // The cell lies below this object, so the lookup waits until the build is done. The closure
      // holds the list, yet it may have been destroyed meanwhile, hence the Alive test.
      TemplateLinks::AfterBuild([list, path = f["cell"].get<std::string>()] {
        if (!Alive(list)) return;
        if (RectTransform* cell = TemplateLinks::RectBelow(*list->gameObject(), path, "LuaListBox"))
          list->SetCellTransform(cell);
      });
    });
    Template::RegisterComponent("LuaListItem",
                                [](GameObject& go, const nlohmann::json&) { go.AddComponent<LuaListItem>(); });
  });
}

}  // namespace OvyraExtend
