#pragma once
// Position, rotation and scale in a parent/child hierarchy. Rect transforms add the UI
// layout values (anchors, pivot, anchored position, size).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace OvyraEngine {

class RectTransform;
class Transform;

// A flat copy of a transform's ground position (local x and z) and parent, which the
// transform keeps up to date: a walk over many transforms reads an array of these instead
// of visiting each. The parent reads null once the transform is destroyed.
struct TransformMirror {
  float x = 0, z = 0;
  const Transform* parent = nullptr;
  // Counts every change of a mirrored transform's parent (its destruction and a mirror
  // taken or given up included): while it stands still, no mirror's parent has changed.
  static inline uint64_t relinks = 0;
};

class Transform : public Component {
  OVYRA_TYPE(Transform)
 public:
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    if (mirror_.m) {
      mirror_.m->x = p.x;
      mirror_.m->z = p.z;
    }
  }
  // Keeps m (null: none) up to date from now on; refused for rect transforms, whose local
  // position follows their layout.
  void SetMirror(TransformMirror* m);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Scale in world space, ignoring skew from rotated parents.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;

  void Translate(Vector3 v, bool relativeToSelf = true);
  void Rotate(Vector3 euler, bool relativeToSelf = true);
  void LookAt(Vector3 worldPosition, Vector3 up = Vector3::up());

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world position, rotation and scale; otherwise the local ones.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  // Null (and an error logged) when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'; inactive children count too.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* p) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

 protected:
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class World;
  // Beside the local position: walks over many objects read the two together.
  Transform* parent_ = nullptr;
  // A copied transform keeps no mirror: the slot belongs to the original.
  struct MirrorLink {
    TransformMirror* m = nullptr;
    MirrorLink() = default;
    MirrorLink(const MirrorLink&) {}
    MirrorLink& operator=(const MirrorLink&) { return *this; }
  } mirror_;
  void SetParentLink(Transform* p) {
    parent_ = p;
    if (mirror_.m) {
      mirror_.m->parent = p;
      ++TransformMirror::relinks;
    }
  }

 protected:
  Vector3 localPosition_;

 private:
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  std::vector<Transform*> children_;
};

class RectTransform final : public Transform {
  OVYRA_TYPE(RectTransform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  // Changing anchors or pivot keeps the anchored position.
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
  Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // The rectangle in local space: parent size times the anchor span plus sizeDelta.
  Rect rect() const;
  // The rectangle's corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The local position follows the anchored position and the parent's rectangle.
  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

  // rect() and localPosition() from the parent's rectangle (null when the parent is no rect
  // transform): a walk down a tree has it at hand, and asking each parent again costs the
  // depth of the tree at every step.
  Rect RectIn(const Rect* parentRect) const;
  Vector3 LocalPositionIn(const Rect* parentRect) const;
  // The transform as a rect transform; null for a plain one.
  static const RectTransform* Of(const Transform* t) {
    return t && t->GetType() == StaticType() ? static_cast<const RectTransform*>(t) : nullptr;
  }

 private:
  friend class World;
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  Vector2 AnchorReferenceIn(const Rect* parentRect) const;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
};

}  // namespace OvyraEngine
