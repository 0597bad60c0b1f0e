#pragma once
// After-image trail of a moving caster: for `duration` seconds it bakes the skinned mesh's
// current pose into a static "ghost" every `delta` seconds, and each ghost fades out in place.
#include <list>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"

namespace OvyraExtend {

class SkillModelGhost final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(SkillModelGhost)
 public:
  std::vector<OvyraEngine::Ref<OvyraEngine::SkinnedMeshRenderer>> mesh;
  OvyraEngine::Vector3 rotOffset;
  OvyraEngine::Ref<OvyraEngine::Material> material;
  float disappearTime = 0.5f;
  float duration = 1;
  float delta = 0.02f;
  std::list<OvyraEngine::Ref<OvyraEngine::MeshRenderer>> ghosts;
  float startTime = 0;
  float genTime = -1;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MakeGhost(OvyraEngine::SkinnedMeshRenderer* source);
  OvyraEngine::Routine Fade(OvyraEngine::Ref<OvyraEngine::MeshRenderer> ghost);
};

}  // namespace OvyraExtend
