#include "framework/Util.h"

#include <algorithm>
#include <cmath>

#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "engine/Input.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// ===== Positions

void Util::SetInvalidPos(Transform* t) {
  if (Alive(t)) t->SetPosition(invalidPos);
}
void Util::SetInvalidLocalPos(Transform* t) {
  if (Alive(t)) t->SetLocalPosition(invalidPos);
}
void Util::SetInvalidPos(RectTransform* r) {
  if (Alive(r)) r->SetAnchoredPosition(rectInvalidPos);
}
bool Util::IsValidPos(Transform* t) { return Alive(t) && !AlmostEquals(t->position(), invalidPos); }
bool Util::IsValidLocalPos(Transform* t) { return Alive(t) && !AlmostEquals(t->localPosition(), invalidPos); }
bool Util::IsValidPos(RectTransform* r) { return Alive(r) && !AlmostEquals(r->anchoredPosition(), rectInvalidPos); }

// ===== Geometry

double Util::mult(Vector2 a, Vector2 b, Vector2 c) {
  float r = (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y);
  return static_cast<double>(r);
}

bool Util::LineIntersect(const Vector2& s1, const Vector2& e1, const Vector2& s2, const Vector2& e2) {
  if (std::max(s1.x, e1.x) < std::min(s2.x, e2.x) || std::max(s1.y, e1.y) < std::min(s2.y, e2.y) ||
      std::max(s2.x, e2.x) < std::min(s1.x, e1.x) || std::max(s2.y, e2.y) < std::min(s1.y, e1.y))
    return false;
  if (mult(s2, e1, s1) * mult(e1, e2, s1) < 0) return false;
  if (mult(s1, e2, s2) * mult(e2, e1, s2) < 0) return false;
  return true;
}

bool Util::LineIntersect(float s1x, float s1y, float e1x, float e1y, float s2x, float s2y, float e2x, float e2y) {
  return LineIntersect(Vector2(s1x, s1y), Vector2(e1x, e1y), Vector2(s2x, s2y), Vector2(e2x, e2y));
}

bool Util::IsAPointInACamera(Camera* camera, Vector3 p) {
  if (!Alive(camera)) return false;
  Vector3 v = camera->WorldToViewportPoint(p);
  return v.x >= 0 && v.x < 1 && v.y >= 0 && v.y < 1 && v.z >= camera->nearClipPlane && v.z <= camera->farClipPlane;
}

Vector2 Util::RotationMatrix(Vector2 v, float angle) {
  double r = static_cast<double>(angle) * M_PI / 180.0;
  return {static_cast<float>(v.y * std::sin(r) + v.x * std::cos(r)),
          static_cast<float>(v.y * std::cos(r) - v.x * std::sin(r))};
}

// ===== Layout

void Util::Center(RectTransform* r) {
  if (!Alive(r)) return;
  r->SetAnchorMin({0.5f, 0.5f});
  r->SetAnchorMax({0.5f, 0.5f});
  r->SetPivot({0.5f, 0.5f});
  r->SetAnchoredPosition({0, 0});
  r->SetLocalScale(Vector3::one());
}

void Util::MatchRect(RectTransform* r) {
  if (!Alive(r)) return;
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetPivot({0.5f, 0.5f});
  r->SetOffsetMin({0, 0});
  r->SetOffsetMax({0, 0});
  r->SetLocalScale(Vector3::one());
}

void Util::LeftCenter(RectTransform* r, float nToLeft) {
  if (!Alive(r)) return;
  r->SetAnchorMin({0, 0.5f});
  r->SetAnchorMax({0, 0.5f});
  r->SetPivot({0, 0.5f});
  r->SetAnchoredPosition({nToLeft, 0});
  r->SetLocalScale(Vector3::one());
}

// ===== Scene graph

GameObject* Util::Child(Transform* t, std::string_view name) {
  if (!Alive(t)) return nullptr;
  Transform* c = t->Find(name);
  return c ? c->gameObject() : nullptr;
}
GameObject* Util::Child(GameObject* go, std::string_view name) { return Alive(go) ? Child(go->transform(), name) : nullptr; }
GameObject* Util::Peer(Transform* t, std::string_view name) {
  return Alive(t) && t->parent() ? Child(t->parent(), name) : nullptr;
}
GameObject* Util::Peer(GameObject* go, std::string_view name) { return Alive(go) ? Peer(go->transform(), name) : nullptr; }

namespace {
void LayerBelow(Transform* t, int layer) {
  for (Transform* c : t->children()) {
    GameObject* g = c->gameObject();
    if (!g->activeInHierarchy()) continue;  // inactive parts keep their layer
    g->SetLayer(layer);
    LayerBelow(c, layer);
  }
}
}  // namespace

void Util::SetLayerRecursively(GameObject* go, int layer) {
  if (!Alive(go)) return;
  go->SetLayer(layer);
  LayerBelow(go->transform(), layer);
}

void Util::ClearChild(Transform* t) {
  if (!Alive(t)) return;
  for (int i = t->childCount() - 1; i >= 0; --i) EngineObject::Destroy(t->GetChild(i)->gameObject());
}

// ===== Animation

void Util::PlayAnimation(Animation* animation, AnimationClip* clip) {
  if (!Alive(animation) || !clip) return;
  animation->AddClip(clip, clip->name());
  animation->SetClip(clip);
  if (AnimationState* s = animation->State(clip->name())) s->time = 0;
  animation->Play();
}

void Util::RemoveAnimation(Animation* animation, std::string_view name) {
  if (Alive(animation) && animation->GetClip(name)) animation->RemoveClip(name);
}

// ===== Input

namespace {
bool PlotPlaying() { return Util::plotPlaying && Util::plotPlaying(); }
}  // namespace

bool Util::GetMouseButton(int button) { return !PlotPlaying() && Input::GetMouseButton(button); }
bool Util::GetMouseButtonUp(int button) { return !PlotPlaying() && Input::GetMouseButtonUp(button); }
int Util::GetTouchCount() { return PlotPlaying() ? 0 : Input::touchCount(); }

}  // namespace OvyraExtend
