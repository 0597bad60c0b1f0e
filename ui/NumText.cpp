#include "ui/NumText.h"

#include "engine/Transform.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(NumText, Object, "", kGameModule, kTypeNone)

NumText::NumText() {
  go_ = GameObject::Create("NumText");
  go_->AddComponent<RectTransform>();
}

void NumText::init(NumTextType t, Transform* parent, Vector3 pos) {
  type = t;
  if (!Alive(go_)) return;
  if (Alive(parent)) go_->transform()->SetParent(parent, false);
  go_->transform()->SetLocalPosition(pos);
}

void NumText::setScale(float s) {
  scale = s;
  if (Alive(go_)) go_->transform()->SetLocalScale(Vector3{s, s, s});
}

void NumText::layoutToCenter(float x, float y) {
  if (!Alive(go_)) return;
  if (Ref<RectTransform> r = go_->GetComponent<RectTransform>()) {
    r->SetAnchorMin(Vector2{0.5f, 0.5f});
    r->SetAnchorMax(Vector2{0.5f, 0.5f});
    r->SetPivot(Vector2{0.5f, 0.5f});
    r->SetAnchoredPosition(Vector2{x, y});
  }
}

void NumText::setNumber(int64_t n) {
  number = n;
  digits.clear();
  // The magnitude as unsigned: the lowest 64-bit value has no positive counterpart.
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  do {
    digits.insert(digits.begin(), static_cast<uint8_t>(m % 10));
    m /= 10;
  } while (m != 0);
}

Ref<NumText> NumTextPool::Get() { return MakeRef<NumText>(); }

}  // namespace OvyraExtend
