#include "app/FrameComponents.h"

#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(UpdateComponent, MonoBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(LateUpdateComponent, MonoBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(QuitComponent, MonoBehaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(FPSUtil, MonoBehaviour, "", kGameModule, kTypeNone)

void UpdateComponent::Update() {
  if (OnUpdateHandle) OnUpdateHandle();
}

void LateUpdateComponent::LateUpdate() {
  if (OnUpdateHandle) OnUpdateHandle();
}

void QuitComponent::OnApplicationQuit() {
  if (onQuit) onQuit();
}

void QuitComponent::OnApplicationPause(bool paused) {
  if (onPause) onPause(paused);
}

void FPSUtil::Start() { m_FpsNextPeriod = Time::realtimeSinceStartup() + fpsMeasurePeriod; }

void FPSUtil::Update() {
  ++m_FpsAccumulator;
  if (Time::realtimeSinceStartup() > m_FpsNextPeriod) {
    m_FpsNextPeriod += fpsMeasurePeriod;  // from the old window end, not from now
    m_CurrentFps = static_cast<int>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
  }
}

}  // namespace OvyraExtend
