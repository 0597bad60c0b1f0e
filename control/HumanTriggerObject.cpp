#include "control/HumanTriggerObject.h"

#include <exception>

#include "control/MiniHumanControl.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using namespace OvyraEngine;

void HumanTriggerObject::Init() {
  shown_->valid = !info.bDisableOnInit;
  if (info.nShowRes == 0) return;
  std::shared_ptr<Shown> shown = shown_;
  const int32_t id = info.nId;
  const Vector2 center = info.center;
  const float dir = info.fDirDeg;
  ActorMgr::LoadCommonModel(CommonModelType::Other, info.nShowRes, [shown, id, center, dir](GameObject* obj) {
    if (shown->destroyed || !Alive(obj)) return false;
    shown->model = Ref<GameObject>(obj);
    obj->SetActive(shown->valid);
    Transform* tf = obj->transform();
    try {
      tf->SetPosition(Vector3(center.x, MiniHumanControl::nSceneHeight, center.y));
      tf->SetRotation(Quaternion::Euler(0, dir, 0));
    } catch (const std::exception& e) {
      Debug::LogError(Format("UpdateTriggersID={0},x={1},y={2},msg:{3},traceback {4}", id, center.x, center.y, e.what(),
                             ""));
    }
    return true;
  });
}

}  // namespace OvyraExtend
