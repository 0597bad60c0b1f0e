/*
 * Places objects in a tree and turns local values into world values by walking up the parents at
 * each call; no world value is cached. Setters go the other way, taking the parent's world value
 * out of the one given. SetParent keeps both sides of a link in step, the child's parent pointer
 * and the parent's child list, and tells World when the object's activity changes. A rect
 * transform has no local position of its own in x and y: it works it out from its anchors and the
 * parent's rectangle, so code here goes through the virtual localPosition().
 */
#include "engine/Transform.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/detail/World.h"

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Transform, Component, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(RectTransform, Transform, "OvyraEngine", kEngineModule, kTypeNone)

namespace {

// Under parents that only translate (the usual roots) no matrices are needed: the world
// translation of the parents, with the sums taken in the order the matrix product takes
// them, so the answer is the same. False when a parent rotates or scales.
// Rotation (0, 0, 0, 1) and scale (1, 1, 1) exactly, compared as numbers (-0 is 0, NaN
// is nothing): the position walks ask it of every parent, so the seven tests go at once.
bool Untransformed(const Transform* p) {
  const Quaternion q = p->localRotation();
  const Vector3 s = p->localScale();
#if defined(__SSE2__)
  const __m128 rotationSame = _mm_cmpeq_ps(_mm_setr_ps(q.x, q.y, q.z, q.w), _mm_setr_ps(0, 0, 0, 1));
  // The fourth lane compares 1 with 1 and so matches, leaving the mask to depend on the seven real
  // values.
  const __m128 scaleSame = _mm_cmpeq_ps(_mm_setr_ps(s.x, s.y, s.z, 1), _mm_set1_ps(1));
  return _mm_movemask_ps(_mm_and_ps(rotationSame, scaleSame)) == 0xF;
#else
  return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && s.x == 1 && s.y == 1 && s.z == 1;
#endif
}

// The parent must not be null, as the last chain entry is read without a test. Up to 16 parents
// are summed; a seventeenth gives false as well, and the caller falls back to matrices.
bool ParentTranslation(const Transform* parent, Vector3& t) {
  const Transform* chain[16];
  int n = 0;
  for (const Transform* p = parent; p; p = p->parent()) {
    if (!Untransformed(p) || n == 16) return false;
    chain[n++] = p;
  }
  t = chain[n - 1]->localPosition();
  // From the root down: a root at x 10 with a child at x 2 gives 12.
  for (int k = n - 2; k >= 0; --k) t = chain[k]->localPosition() + t;
  return true;
}

}  // namespace

Vector3 Transform::position() const {
  if (!parent_) return localPosition();
  Vector3 t;
  if (!ParentTranslation(parent_, t)) return parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition());
  return localPosition() + t;
}

void Transform::SetPosition(Vector3 p) {
  if (!parent_) return SetLocalPosition(p);
  // The inverse of a translation is exact: the same local position the matrices give.
  Vector3 t;
  SetLocalPosition(ParentTranslation(parent_, t) ? p - t : parent_->worldToLocalMatrix().MultiplyPoint3x4(p));
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // Undoes the parent's rotation first: for a world turn of 120 degrees about y under a parent
  // turned 90, the local turn is 30.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  // The virtual localPosition() is used, not the field, because a rect transform's x and y come
  // from its layout. The parent's matrix stands on the left, so a point goes through the local
  // values first.
  Matrix4x4 m = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

void Transform::Translate(Vector3 v, bool relativeToSelf) {
  // TransformDirection rotates but does not scale, so the distance moved is the length of v even
  // on a scaled object.
  SetPosition(position() + (relativeToSelf ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, bool relativeToSelf) {
  Quaternion q = Quaternion::Euler(euler);
  if (relativeToSelf)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* p) const {
  if (!p) return false;
  // The walk starts at the transform itself, which thus counts as its own child. SetParent relies
  // on this to refuse an object as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (!IsAlive() || p == parent_) return;
  GameObject* go = gameObject();
  // A parent from below this transform would close a loop, and the walks up the parents would not
  // end.
  if (p && (!p->IsAlive() || p->IsChildOf(this))) {
    Debug::LogError(Format("Cannot make '{0}' a child of '{1}': it would be its own ancestor or the parent is "
                           "destroyed", name(), p->name()));
    return;
  }
  World::NoteHierarchyChange();
  bool wasActive = go->activeInHierarchy();
  // World values are read while the old parent is still linked; after the switch they would
  // already be worked out from the new one.
  Vector3 wp = position(), ws = lossyScale();
  Quaternion wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  SetParentLink(p);
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    SetRotation(wr);
    SetPosition(wp);
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    // World scale 6 under a parent of scale 2 gives a local 3. A parent axis of 0 cannot be
    // divided out, so the world value is stored as it is.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  bool nowActive = go->activeInHierarchy();
  // Last, because this runs component hooks, which should find the links and local values
  // finished.
  if (wasActive != nowActive) World::ActivationChanged(go, nowActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError(Format("Transform child out of bounds: {0} of {1} under '{2}'", index, childCount(), name()));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view seg = path.substr(start, slash - start);
    start = slash + 1;
    // Empty names are skipped, so "/a//b" finds what "a/b" does, and an empty path gives this
    // transform.
    if (seg.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->IsAlive() && c->name() == seg) {
        // The first living match is taken for good: if it lacks the rest of the path, a later
        // sibling of the same name is not tried.
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  // The index counts the list without this transform: in a, b, c, moving a to 1 gives b, a, c.
  // Clamping lets SetAsLastSibling pass the full child count.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::DetachChildren() {
  // Walks a copy, since each SetParent erases the child from children_.
  for (Transform* c : std::vector<Transform*>(children_)) c->SetParent(nullptr, true);
}

void Transform::DestroyNow() {
  // The mirror's storage is not owned here. Its parent is cleared to mark the end, and the link is
  // dropped so that later moves no longer write to it.
  if (mirror_.m) {
    mirror_.m->parent = nullptr;
    ++TransformMirror::relinks;
  }
  mirror_.m = nullptr;
  Component::DestroyNow();
}

void Transform::SetMirror(TransformMirror* m) {
  ++TransformMirror::relinks;
  if (m && (!IsAlive() || RectTransform::Of(this))) {
    m->parent = nullptr;
    return;
  }
  mirror_.m = m;
  if (!m) return;
  m->x = localPosition_.x;
  m->z = localPosition_.z;
  m->parent = parent_;
}

// ---- RectTransform

// RectTransform is final: its type answers what a dynamic cast would, without comparing
// type names.
Vector2 RectTransform::ParentSize() const {
  const RectTransform* pr = Of(parent());
  return pr ? pr->rect().size() : Vector2::zero();
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* pr = Of(parent());
  if (!pr) return Vector2::zero();
  const Rect r = pr->rect();
  return AnchorReferenceIn(&r);
}

Vector2 RectTransform::AnchorReferenceIn(const Rect* parentRect) const {
  if (!parentRect) return Vector2::zero();
  // The pivot picks a point between the anchors. In a parent running from -100 to 100, both
  // anchors at 1 give 100, the right edge; anchors 0 and 1 with pivot 0.5 give 0.
  Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return parentRect->min() + Vector2::Scale(parentRect->size(), a);
}

Vector3 RectTransform::localPosition() const {
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

Vector3 RectTransform::LocalPositionIn(const Rect* parentRect) const {
  Vector2 p = AnchorReferenceIn(parentRect) + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // The reverse of localPosition(): the anchored position takes up whatever the anchors do not
  // give. Just z is kept in the base field.
  anchoredPosition_ = Vector2(p) - AnchorReference();
  localPosition_.z = p.z;
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Keeps the opposite corner still. With size 100, pivot 0.5 and anchored position 0, moving the
  // minimum from -50 to -30 gives size 80 and position 10, so the maximum stays at 50.
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vector2::Scale(d, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Vector2::Scale(d, pivot_);
}

Rect RectTransform::rect() const {
  const RectTransform* pr = Of(parent());
  if (!pr) return RectIn(nullptr);
  const Rect r = pr->rect();
  return RectIn(&r);
}

Rect RectTransform::RectIn(const Rect* parentRect) const {
  // A parent 200 wide, anchors 0 and 1 and a sizeDelta of -20 give 180. With equal anchors, or no
  // parent rectangle, sizeDelta is the whole size.
  Vector2 size = Vector2::Scale(parentRect ? parentRect->size() : Vector2::zero(), anchorMax_ - anchorMin_) + sizeDelta_;
  // The pivot is the local origin: width 180 with pivot 0.5 runs from -90 to 90.
  return Rect(-Vector2::Scale(pivot_, size), size);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = TransformPoint(Vector3(r.xMin(), r.yMin(), 0));
  corners[1] = TransformPoint(Vector3(r.xMin(), r.yMax(), 0));
  corners[2] = TransformPoint(Vector3(r.xMax(), r.yMax(), 0));
  corners[3] = TransformPoint(Vector3(r.xMax(), r.yMin(), 0));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  // RectIn solved for sizeDelta: size 150 in a parent of 200 with full-span anchors stores -50. A
  // later change of the parent's size still alters the result.
  sizeDelta_[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
}

}  // namespace OvyraEngine
