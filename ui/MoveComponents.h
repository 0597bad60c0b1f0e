#pragma once
// Small scene components of showcases and transitions: a camera swung around a target by
// dragging, an object carried from one pose to another, the character-creation showcase and
// a mask placement diagnostic.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace Korvalith {
class LuaFunction;
}

namespace OvyraEngine {
class Animation;
class Canvas;
class Renderer;
}  // namespace OvyraEngine

namespace OvyraExtend {

class MoveCamera final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(MoveCamera)
 public:
  // The swing starts again from the current pose around the new target.
  void SetTarget(OvyraEngine::Transform* target);
  void Start() override;
  void LateUpdate() override;

  float turnSpeed = 4;  // degrees per unit of "Mouse X"
  OvyraEngine::Ref<OvyraEngine::Transform> player;
  OvyraEngine::Ref<OvyraEngine::Transform> self;
  float angle = 0;
  float maxAngle = 15;
  float minAngle = -15;
};

class MoveObject2Object final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(MoveObject2Object)
 public:
  // Takes both poses now; the object moves from the next frame on. Without a start or an
  // end object it fails and nothing starts; a time not above 0 (or NaN) ends the move at once.
  void SetMoveInfo(OvyraEngine::GameObject* startObj, OvyraEngine::GameObject* endObj, float time,
                   OvyraEngine::Ref<Korvalith::LuaFunction> onFinish);
  void Update() override;

  float startTime = 0;  // 0: no move running
  float movetTime = 0;
  OvyraEngine::Quaternion startRot, endRot;
  OvyraEngine::Vector3 startPos, endPos;
  OvyraEngine::Ref<Korvalith::LuaFunction> callback;

 private:
  // The end pose, then the finish function once.
  void Complete();
  bool running_ = false;  // startTime may be 0 at game time 0
};

class CharCreateShow final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(CharCreateShow)
 public:
  void OnEnable() override;
  void Update() override;

  OvyraEngine::Ref<OvyraEngine::Animation> m_anim;
  OvyraEngine::Ref<OvyraEngine::Canvas> m_canvas;
  std::vector<OvyraEngine::Ref<OvyraEngine::Renderer>> m_char_renderers;
  bool m_finish = false;
};

class TestViewPoint final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(TestViewPoint)
 public:
  void OnEnable() override;

  OvyraEngine::Vector4 v;  // left, bottom, right, top in clip space
};

}  // namespace OvyraExtend
