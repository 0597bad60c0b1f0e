/*
 * Copies a start lighting set into a target set and then moves the target's shadow light and
 * environment rotation towards an end set. SetLerp restarts the blend and makes the copy; Update
 * advances it each frame until it stops itself.
 */
#include "scene/SceneLighting.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Time.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(LerpLightParm, ScriptBehaviour, "", kGameModule, kTypeNone)

namespace {
Vector3 Blend(Vector3 a, Vector3 b, float t) {
  // Going through quaternions turns the three axes together as one rotation instead of mixing
  // three separate angles.
  return Quaternion::Lerp(Quaternion::Euler(a), Quaternion::Euler(b), t).eulerAngles();
}
Ref<SceneLightingParam> SetOf(GameObject* go, const Ref<SceneLightingParam>& previous) {
  return go ? go->GetComponent<SceneLightingParam>() : previous;
}
}  // namespace

void LerpLightParm::SetLerp(GameObject* go, GameObject* go1, GameObject* go2, float time) {
  bStop = false;
  // A negative or non-finite time would run the blend backwards or write NaN for ever: it
  // applies at once instead.
  nAnimTime = std::isfinite(time) && time > 0 ? time : 0.0f;
  nLerpValue = 0;
  slp = SetOf(go, slp);
  slp1 = SetOf(go1, slp1);
  slp2 = SetOf(go2, slp2);
  // The end set may be missing here: the start set is still copied, and Update then stays idle.
  if (!slp || !slp1) return;
  slp->envRotation = slp1->envRotation;
  slp->envSHB = slp1->envSHB;
  slp->envSHG = slp1->envSHG;
  slp->envSHR = slp1->envSHR;
  slp->shadowLightAttr = slp1->shadowLightAttr;
  slp->shadowLightDir = slp1->shadowLightDir;
  slp->shadowLightParam = slp1->shadowLightParam;
  slp->SetupParams();
}

void LerpLightParm::SetUISceneLightParmLerp(GameObject* go, GameObject* go1, GameObject* go2, float time) {
  if (!go) return;
  Ref<LerpLightParm> lerp = go->GetComponent<LerpLightParm>();
  if (!lerp) lerp = go->AddComponent<LerpLightParm>();
  lerp->SetLerp(go, go1, go2, time);
}

void LerpLightParm::Update() {
  if (bStop || !slp || !slp1 || !slp2 || nAnimTime == 0) return;
  const float a = nLerpValue + Time::deltaTime() / nAnimTime;
  // With 1.5 s and frames of 0.03 s each step adds 0.02. Passing 1 makes this the last frame, and
  // the clamp below lands it exactly on the end set.
  if (a > 1) bStop = true;
  nLerpValue = std::min(a, 1.0f);
  // Blending from the untouched start set, not from the target's current values, keeps errors from
  // adding up over the frames.
  const Vector3 p1 = slp1->shadowLightParam, p2 = slp2->shadowLightParam;
  slp->shadowLightParam = p1 + (p2 - p1) * nLerpValue;
  slp->envRotation = Blend(slp1->envRotation, slp2->envRotation, nLerpValue);
  slp->shadowLightDir = Blend(slp1->shadowLightDir, slp2->shadowLightDir, nLerpValue);
  slp->SetupParams();
}

}  // namespace OvyraExtend
