#pragma once
// Line components: a jagged bolt between two placements, rebuilt every frame, and a
// straight two-point line between placements set on a template.
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/LineRenderer.h"
#include "engine/Material.h"
#include "engine/Transform.h"

namespace OvyraExtend {

class LightningChain final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(LightningChain)
 public:
  // Deeper bolts would double their points per level without bound (a huge displacement
  // from a line row); 10 levels are 1025 points.
  static constexpr int kMaxLevels = 10;

  float detail = 1;
  float displacement = 4;
  float yOffset = 0;
  OvyraEngine::Ref<OvyraEngine::Transform> start;
  OvyraEngine::Ref<OvyraEngine::Transform> target;
  OvyraEngine::Ref<OvyraEngine::Material> material;

  OvyraEngine::LineRenderer* lineRender() const { return _lineRender.Get(); }
  const std::vector<OvyraEngine::Vector3>& linePosList() const { return _linePosList; }
  // Rebuilds the bolt once (what every frame does while time runs).
  void Rebuild();
  // Appends the bolt from startPos towards destPos (destPos itself excluded).
  void CollectLinPos(OvyraEngine::Vector3 startPos, OvyraEngine::Vector3 destPos, float displace);

 protected:
  void Start() override;
  void Update() override;
  void DropReferences() override;

 private:
  // Halvings of displacement before it drops below the floor, capped at kMaxLevels;
  // -1 for a displacement or detail that is not a number.
  int Levels();
  void Collect(OvyraEngine::Vector3 startPos, OvyraEngine::Vector3 destPos, float displace, int levelsLeft);

  OvyraEngine::Ref<OvyraEngine::LineRenderer> _lineRender;
  std::vector<OvyraEngine::Vector3> _linePosList;
  bool warnedDepth_ = false;
  bool warnedNaN_ = false;
};

class LineLinker final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(LineLinker)
 public:
  OvyraEngine::Ref<OvyraEngine::Transform> from;
  OvyraEngine::Ref<OvyraEngine::Transform> to;
  const std::array<OvyraEngine::Vector3, 2>& points() const { return m_ps; }

 protected:
  void Awake() override;
  void Update() override;
  void DropReferences() override;
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;

 private:
  OvyraEngine::Ref<OvyraEngine::LineRenderer> m_line;
  std::array<OvyraEngine::Vector3, 2> m_ps{};
};

}  // namespace OvyraExtend
