/*
 * Implements four independent scene behaviours that share no state and are driven by the engine's
 * callbacks. The camera swing and the carried object spread their work over frames: a setter
 * stores the target or the two poses, and the per-frame callback then applies one step. The
 * showcase waits in its per-frame callback until an animation stops, then swaps the character's
 * meshes for the canvas. The mask diagnostic does its work once on enabling and leaves the result
 * in the log and in a field.
 */
#include "ui/MoveComponents.h"

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIElements.h"
#include "net/LogicManager.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(MoveCamera, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(MoveObject2Object, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(CharCreateShow, ScriptBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(TestViewPoint, ScriptBehaviour, "", kGameModule, kTypeNone)

void MoveCamera::SetTarget(Transform* target) {
  // The camera itself is not moved here, so the angle limits count from wherever it stands now.
  player = Ref<Transform>(target);
  angle = 0;
}

void MoveCamera::Start() { self = Ref<Transform>(transform()); }

void MoveCamera::LateUpdate() {
  if (!Alive(player) || !Alive(self) || !Input::GetMouseButton(0)) return;
  float d = Input::GetAxis("Mouse X") * turnSpeed;
  angle += d;
  if (angle > maxAngle) {
    // The step is cut by the overshoot so that the applied turn and the stored angle agree: from
    // 13 with a step of 4 the sum is 17, the step becomes 2 and the angle 15.
    d -= angle - maxAngle;
    angle = maxAngle;
  } else if (angle < minAngle) {
    d += minAngle - angle;
    angle = minAngle;
  }
  if (d == 0) return;
  Quaternion q = Quaternion::AngleAxis(d, Vector3::up());
  Vector3 pivot = player->position();
  // Turning the offset and the camera's own rotation by the same amount keeps its distance and its
  // view of the target.
  self->SetPosition(pivot + q * (self->position() - pivot));
  self->SetRotation(q * self->rotation());
}

void MoveObject2Object::SetMoveInfo(GameObject* startObj, GameObject* endObj, float time,
                                    Ref<Korvalith::LuaFunction> onFinish) {
  if (!Alive(startObj) || !Alive(endObj))
    throw NullReferenceException("MoveObject2Object.SetMoveInfo: no start or end object");
  // The poses are copied, so the two objects may move or vanish afterwards. A call during a
  // running move replaces it, and the earlier finish function is dropped without being called.
  startPos = startObj->transform()->position();
  startRot = startObj->transform()->rotation();
  endPos = endObj->transform()->position();
  endRot = endObj->transform()->rotation();
  callback = std::move(onFinish);
  startTime = Time::time();
  movetTime = time;
  running_ = true;
  // Nothing to interpolate over (a NaN time included): the move ends here.
  if (!(time > 0)) Complete();
}

void MoveObject2Object::Complete() {
  // The state is cleared before the callback runs; clearing it afterwards would stop a move the
  // callback had just started.
  startTime = 0;
  running_ = false;
  transform()->SetPosition(endPos);
  transform()->SetRotation(endRot);
  // Taken first: the callback may start the next move.
  if (Ref<Korvalith::LuaFunction> f = std::move(callback)) f->call();
}

void MoveObject2Object::Update() {
  if (!running_) return;
  // A move of 2 seconds started at 10 gives 0.25 at 10.5 and completes from 12 on.
  float t = movetTime > 0 ? (Time::time() - startTime) / movetTime : 1.0f;
  if (t >= 1) {
    Complete();
    return;
  }
  transform()->SetPosition(Vector3::Slerp(startPos, endPos, t));
  transform()->SetRotation(Quaternion::Slerp(startRot, endRot, t));
}

void CharCreateShow::OnEnable() {
  m_anim = gameObject()->GetComponent<Animation>();
  // Playing once lets the animation stop, which is what Update waits for.
  if (m_anim) m_anim->wrapMode = WrapMode::Once;
  m_finish = false;
  m_canvas = nullptr;
  if (Transform* c = transform()->Find("Canvas")) {
    m_canvas = c->gameObject()->GetComponent<Canvas>();
    c->gameObject()->SetActive(false);
    if (m_canvas) {
      m_canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
      if (Camera* ui = LogicManager::UiCamera()) m_canvas->worldCamera = Ref<Camera>(ui);
    }
  }
  m_char_renderers.clear();
  gameObject()->ForEachComponentInChildren<Renderer>(true, [&](Renderer* r) {
    // Other kinds of renderer stay out of the list, so they are neither shown nor hidden by it.
    if (!dynamic_cast<MeshRenderer*>(r) && !dynamic_cast<SkinnedMeshRenderer*>(r)) return;
    m_char_renderers.emplace_back(r);
  });
  for (auto& r : m_char_renderers) r->gameObject()->SetActive(true);
  StopAllCoroutines();
}

void CharCreateShow::Update() {
  // Without an animation the swap happens on the first update; the flag limits it to once per
  // enabling.
  if (m_finish || (m_anim && m_anim->isPlaying())) return;
  m_finish = true;
  if (m_canvas) m_canvas->gameObject()->SetActive(true);
  for (auto& r : m_char_renderers)
    if (Alive(r)) r->gameObject()->SetActive(false);
}

void TestViewPoint::OnEnable() {
  Ref<Mask> mask;
  for (Transform* t = transform(); t && !mask; t = t->parent()) {
    mask = t->gameObject()->GetComponent<Mask>();
    // The mask is looked for first, so a canvas that carries one itself still counts.
    if (!mask && t->gameObject()->GetComponent<Canvas>()) break;
  }
  if (!mask) return;
  auto* rect = dynamic_cast<RectTransform*>(mask->transform());
  if (!rect) return;
  Transform* p = rect->parent();
  Transform* gp = p ? p->parent() : nullptr;
  Debug::Log(Format("mask parent name obj:{0}====pos:{1}", gp ? gp->gameObject()->name() : std::string(),
                    rect->anchoredPosition().ToString()));
  for (Transform* t = rect; t; t = t->parent()) {
    auto* r = dynamic_cast<RectTransform*>(t);
    if (!r) break;
    Debug::Log(Format("name:{0}====pos:{1}", r->gameObject()->name(), r->anchoredPosition().ToString()));
  }
  Camera* ui = LogicManager::UiCamera();
  if (!ui) return;
  Vector3 corners[4];
  rect->GetWorldCorners(corners);
  Vector3 a = ui->WorldToViewportPoint(corners[0]), b = ui->WorldToViewportPoint(corners[2]);
  // Viewport coordinates from 0 to 1 are mapped to -1 to 1: 0.25 becomes -0.5.
  v = Vector4(2 * a.x - 1, 2 * a.y - 1, 2 * b.x - 1, 2 * b.y - 1);
  Debug::Log(Format("x:{0}==y:{1}==z:{2}===w:{3}", v.x, v.y, v.z, v.w));
}

}  // namespace OvyraExtend
